// DataHolder, section 1: the catalogue front.

#include "game/data/DataHolder.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

#include <algorithm>

namespace nightfold {

namespace {

// Serves catalogue records, templates, icons and clips from one of two places: the installed
// CatalogueSource when there is one, otherwise the asset bundle manager. The typed getters take
// their bundle and asset name from the requested type, and the record lookups then scan the loaded
// list with firstOf or index it with atPosition. No loaded asset is kept here, so a lookup asks
// for its catalogue again on each call, and the record it returns shares ownership with that
// catalogue. An absent manager or an unmatched record comes back as a null pointer.
AssetBundleManager* loader() {
    return AssetBundleManager::Instance();
}

// at() throws for a name with no table entry, so this suits names known to be listed;
// GetStringFromAssetName reports the absence instead.
std::string textOf(AssetName name) {
    return std::string(DataHolder::assetName.at(name));
}
std::string textOf(BundleName name) {
    return std::string(DataHolder::bundleName.at(name));
}

// The first element matching `pred`, as a pointer that keeps its asset alive.
template <class Asset, class Pred>
auto firstOf(const std::shared_ptr<Asset>& asset, Pred pred)
    -> std::shared_ptr<const typename Asset::Element> {
    // A catalogue that did not load counts as "no match", so callers can pass a getter's result
    // straight in.
    if (!asset)
        return nullptr;
    const auto& list = asset->list();
    // The scan follows list order, so among entries that match equally the earliest one wins.
    auto it = std::find_if(list.begin(), list.end(), pred);
    if (it == list.end())
        return nullptr;
    // The aliasing constructor copies no element: the pointer aims at the element but counts as an
    // owner of the asset. Holding one record therefore keeps the whole list in memory.
    return std::shared_ptr<const typename Asset::Element>(asset, &*it);
}

template <class Asset>
auto atPosition(const std::shared_ptr<Asset>& asset, int index)
    -> std::shared_ptr<const typename Asset::Element> {
    // With three entries, 0 to 2 are accepted and -1 or 3 give null. The negative test must come
    // before the cast to size_t below, which would turn -1 into a huge index.
    if (!asset || index < 0 || index >= static_cast<int>(asset->list().size()))
        return nullptr;
    return std::shared_ptr<const typename Asset::Element>(asset, &asset->list()[static_cast<size_t>(index)]);
}

// A catalogue in place of the bundles (tests); none in the game.
CatalogueSource* gSource = nullptr;

} // namespace

void DataHolder::SetCatalogueSource(CatalogueSource* source) {
    // Only the raw pointer is stored, so the source must outlive its use here. Passing null
    // switches back to the bundles.
    gSource = source;
}

template <class T> std::shared_ptr<T> DataHolder::loadAsset(BundleName bundle, AssetName name) {
    // The cast is unchecked: the source must return an object that really is a T for the type
    // index it receives.
    if (gSource)
        return std::static_pointer_cast<T>(gSource->Asset(std::type_index(typeid(T)), bundle, textOf(name)));
    auto* l = loader();
    return l ? l->LoadAsset<T>(textOf(bundle), textOf(name)) : nullptr;
}

template <class T> std::shared_ptr<T> DataHolder::loadCatalogue() {
    // A new catalogue type needs both constants, and their values must be in the name tables or
    // textOf throws.
    return loadAsset<T>(T::kBundle, T::kAssetName);
}

nf::Object* DataHolder::loadTemplate(BundleName bundle, AssetName name) {
    // The asset name is resolved before either source is asked, so an unlisted one gives null in
    // both cases instead of an exception.
    auto text = GetStringFromAssetName(name);
    if (!text)
        return nullptr;
    if (gSource)
        return gSource->Template(bundle, *text);
    auto* l = loader();
    return l ? l->LoadTemplate(textOf(bundle), *text) : nullptr;
}

// ---- name tables

std::optional<std::string> DataHolder::GetStringFromAssetName(AssetName name) {
    auto it = assetName.find(name);
    if (it == assetName.end())
        return std::nullopt;
    return std::string(it->second);
}

std::optional<std::string> DataHolder::GetStringFromBundleName(BundleName name) {
    auto it = bundleName.find(name);
    if (it == bundleName.end())
        return std::nullopt;
    return std::string(it->second);
}

// ---- catalogue assets

std::shared_ptr<AnimalPoolManager> DataHolder::GetAnimalFromAnimalPoolData() {
    // This getter and the ones below can return null, so code that walks the list directly must
    // check first.
    return loadCatalogue<AnimalPoolManager>();
}
std::shared_ptr<PetPoolManager> DataHolder::GetPetFromPetPoolData() {
    return loadCatalogue<PetPoolManager>();
}
std::shared_ptr<BeastPoolManager> DataHolder::GetBeastFromBeastPoolData() {
    return loadCatalogue<BeastPoolManager>();
}
std::shared_ptr<ItemPoolManager> DataHolder::GetItemFromItemPoolData() {
    return loadCatalogue<ItemPoolManager>();
}
std::shared_ptr<FXPoolManager> DataHolder::GetFxPoolData() {
    return loadCatalogue<FXPoolManager>();
}
std::shared_ptr<AnimalHouseManager> DataHolder::GetHousePoolData() {
    return loadCatalogue<AnimalHouseManager>();
}
std::shared_ptr<QuestLogManager> DataHolder::GetQuestLogPoolData() {
    return loadCatalogue<QuestLogManager>();
}
std::shared_ptr<ArchivementPoolManager> DataHolder::GetArchivementPoolData() {
    return loadCatalogue<ArchivementPoolManager>();
}
std::shared_ptr<RewardNewDayManager> DataHolder::GetRewardNewDayData() {
    return loadCatalogue<RewardNewDayManager>();
}
std::shared_ptr<BeastChallengeManager> DataHolder::GetBeastChallengePoolData() {
    return loadCatalogue<BeastChallengeManager>();
}
std::shared_ptr<SoundAudioClip> DataHolder::GetSoundData() {
    return loadCatalogue<SoundAudioClip>();
}
std::shared_ptr<MusicAudioClip> DataHolder::GetMusicData() {
    return loadCatalogue<MusicAudioClip>();
}
std::shared_ptr<TutorialToolTipManager> DataHolder::GetTutorialToolTipData() {
    return loadCatalogue<TutorialToolTipManager>();
}
std::shared_ptr<AnimalHouseToolTipManager> DataHolder::GetAnimalHouseToolTipData() {
    return loadCatalogue<AnimalHouseToolTipManager>();
}
std::shared_ptr<PetToolTipManager> DataHolder::GetPetToolTipData() {
    return loadCatalogue<PetToolTipManager>();
}

// ---- templates, pictures and materials

nf::Object* DataHolder::GetAgenPrefab() {
    return loadTemplate(BundleName::characterpool, AssetName::Agent);
}

nf::Object* DataHolder::GetItemPrefabAtAssetName(AssetName name) {
    return loadTemplate(BundleName::item, name);
}

nf::Object* DataHolder::GetCharacterPrefabAtAssetName(AssetName name) {
    return loadTemplate(BundleName::characterpool, name);
}

AssetName DataHolder::CurrencyIconName(CurrencyType type) {
    // Anything other than Coin gets the diamond picture, so a further currency needs its own case
    // here.
    return type == CurrencyType::Coin ? AssetName::CoinSprite : AssetName::DiamondSprite;
}

std::shared_ptr<const nf::render::Sprite> DataHolder::GetCurrencyIcon(CurrencyType type) {
    if (gSource)
        return gSource->Sprite(BundleName::item, textOf(CurrencyIconName(type)));
    auto* l = loader();
    return l ? l->LoadSprite(textOf(BundleName::item), textOf(CurrencyIconName(type))) : nullptr;
}

std::shared_ptr<Material> DataHolder::GetGreyMaterial() {
    return loadAsset<Material>(BundleName::item, AssetName::Grayscale);
}

std::shared_ptr<const nf::AudioClip> DataHolder::GetAudioClip(const ClipRef& clip) {
    // An empty reference means no clip, and is settled before any source is asked.
    if (clip.empty())
        return nullptr;
    if (gSource)
        return gSource->Clip(clip.name);
    AssetBundleManager* bundles = loader();
    nf::AssetResolver* resolver = bundles ? bundles->assetResolver() : nullptr;
    if (!resolver)
        return nullptr;
    // The resolver call needs a place for its error text; callers of this method receive only the
    // clip pointer.
    std::string error;
    return resolver->clip(clip.name, error);
}

// ---- record lookups

std::shared_ptr<const Animal> DataHolder::GetAnimalAtId(int id) {
    // Capturing by reference is fine here and in the lookups below, because firstOf finishes with
    // the predicate before it returns.
    return firstOf(GetAnimalFromAnimalPoolData(), [&](const Animal& a) { return a.animalId == id; });
}

std::shared_ptr<const Animal> DataHolder::GetAnimalAtType(ObjectType type, int level) {
    return firstOf(GetAnimalFromAnimalPoolData(),
                   [&](const Animal& a) { return a.objectType == type && a.animalLevel == level; });
}

std::shared_ptr<const Animal> DataHolder::GetMergeAbleAnimalAtType(ObjectType type, int level,
                                                                   CurrencyType currencyType) {
    // Currency is part of the key. If a coin animal and a diamond animal share type and level,
    // GetAnimalAtType returns whichever is listed first, while this can pick out either.
    return firstOf(GetAnimalFromAnimalPoolData(), [&](const Animal& a) {
        return a.objectType == type && a.animalLevel == level && a.currencyType == currencyType;
    });
}

std::shared_ptr<const Animal> DataHolder::GetAnimalAtTagType(TagType type) {
    // Several animals may carry the same tag; the first in catalogue order stands for them.
    return firstOf(GetAnimalFromAnimalPoolData(), [&](const Animal& a) { return a.animalTagType == type; });
}

std::shared_ptr<const Beast> DataHolder::GetBeastAtType(BeastType type) {
    return firstOf(GetBeastFromBeastPoolData(), [&](const Beast& b) { return b.beastType == type; });
}

std::shared_ptr<const AnimalHouse> DataHolder::GetAnimalHouseAtLevel(int level) {
    // The level must match exactly. A level beyond the last listed house gives null, not the
    // highest house.
    return firstOf(GetHousePoolData(), [&](const AnimalHouse& h) { return h.levelAnimalHouse == level; });
}

std::shared_ptr<const MusicAudioClipData> DataHolder::GetMusicAtType(MusicType type) {
    return firstOf(GetMusicData(), [&](const MusicAudioClipData& m) { return m.musicType == type; });
}

std::shared_ptr<const ToolTip> DataHolder::GetTutorialToolTipAtIndex(int index) {
    // Matches the indexOrder field, not the place in the list, so reordering the entries does not
    // change the result.
    return firstOf(GetTutorialToolTipData(), [&](const ToolTip& t) { return t.indexOrder == index; });
}

std::shared_ptr<const ToolTip> DataHolder::GetAnimalHouseToolTipAtIndex(int index) {
    return firstOf(GetAnimalHouseToolTipData(), [&](const ToolTip& t) { return t.indexOrder == index; });
}

std::shared_ptr<const ToolTip> DataHolder::GetPetToolTipAtIndex(int index) {
    return firstOf(GetPetToolTipData(), [&](const ToolTip& t) { return t.indexOrder == index; });
}

std::shared_ptr<const Quest> DataHolder::GetQuestDataAtID(int id) {
    return firstOf(GetQuestLogPoolData(), [&](const Quest& q) { return q.questId == id; });
}

std::shared_ptr<const Archivement> DataHolder::GetArchivementDataAtID(int id) {
    return firstOf(GetArchivementPoolData(), [&](const Archivement& a) { return a.archivementID == id; });
}

std::shared_ptr<const Archivement> DataHolder::GetArchivementDataAtType(ObjectType objectType,
                                                                        ActionType actionType) {
    // AddPlayerArchivementValueAtType counts through this lookup, so if two achievements share a
    // pair, only the first listed makes progress.
    return firstOf(GetArchivementPoolData(), [&](const Archivement& a) {
        return a.objectType == objectType && a.actionType == actionType;
    });
}

std::shared_ptr<const Pet> DataHolder::GetPetData(int index) {
    // The index is a list position, not a petId, so reordering the pet catalogue changes what a
    // given index returns.
    return atPosition(GetPetFromPetPoolData(), index);
}

std::shared_ptr<const BeastChallenge> DataHolder::GetBeastChallengeData(int index) {
    // Loaded once, so the size test and the final pick use the same list.
    auto challenges = GetBeastChallengePoolData();
    if (!challenges || index < 0)
        return nullptr;
    // Days past the end of the list reuse a random late day. With 10 entries, index 9 is taken as
    // it is, while 10 or 25 leads to a draw.
    if (index >= static_cast<int>(challenges->beastChallengeList.size())) {
        // Used when no runtime is current. Being static, it carries its state from call to call
        // instead of starting over each time.
        static nf::Random fallback;
        nf::Random& random = nf::Runtime::current() ? nf::Runtime::current()->random() : fallback;
        index = random.range(BeastChallengeManager::kLateDaysFirst, BeastChallengeManager::kLateDaysLast + 1);
    }
    // atPosition checks the drawn index too, so a list shorter than the late-day range gives null,
    // not a read past its end.
    return atPosition(challenges, index);
}

} // namespace nightfold
