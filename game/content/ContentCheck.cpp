/*
 * Checks that the game's catalogues in a package are complete, agree with one another and name
 * pictures, sounds and templates the package holds, and builds and compares the seal text that
 * records a passed check. checkContent runs a Checker first, then the font check, then the
 * registered extra checks, all of them adding to one ContentReport. The Checker indexes the asset
 * files, opens the bundles and loads the catalogues before it checks anything, because several
 * checks read more than one catalogue. A catalogue that cannot be loaded stays null and its checks
 * are skipped, so one bad file does not hide the problems in the others.
 */
#include "game/content/ContentCheck.h"

#include "engine/assets/Bundle.h"
#include "game/Version.h"
#include "game/content/CatalogueJson.h"
#include "game/content/CatalogueLoader.h"
#include "game/content/FontCheck.h"
#include "game/content/SoundPositions.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace nightfold {

namespace {

using nf::assets::Bundle;
using nf::assets::Package;

// A check added from outside; the name is its key in extraChecks(), so there is at most one entry
// per name.
struct NamedCheck {
    std::string name;
    ContentCheck check;
};

// The list is a function-local static, built on the first call, so addContentCheck works even from
// another file's static initialiser. It is returned by reference because callers change the one
// shared list.
std::vector<NamedCheck>& extraChecks() {
    static std::vector<NamedCheck> checks;
    return checks;
}

// Gives the enumerator's name for a message, or its number when it has none, so a value outside
// the enum can still be reported.
template <class E> std::string nameOf(E value) {
    auto n = enumName(value);
    return n ? std::string(*n) : std::to_string(static_cast<long long>(value));
}

// Writes a pair the way the messages show it, for example "(Chickens, Buy)".
std::string pairText(ObjectType o, ActionType a) {
    return "(" + nameOf(o) + ", " + nameOf(a) + ")";
}

// The (object, action) pairs the game reports progress for; quests and achievements of any other
// pair can never advance.
const std::set<std::pair<ObjectType, ActionType>>& countedPairs() {
    // Quests and achievements are both tested against this set, so a pair added here is accepted
    // in both catalogues at once. Add one only when the game really reports progress for it.
    static const std::set<std::pair<ObjectType, ActionType>> pairs{
        {ObjectType::Eggs, ActionType::Collect},     {ObjectType::Milks, ActionType::Collect},
        {ObjectType::Wools, ActionType::Collect},    {ObjectType::Chickens, ActionType::Buy},
        {ObjectType::Sheeps, ActionType::Buy},       {ObjectType::Cows, ActionType::Buy},
        {ObjectType::Pets, ActionType::LevelUp},     {ObjectType::House, ActionType::LevelUp},
        {ObjectType::Chickens, ActionType::Merge},   {ObjectType::Sheeps, ActionType::Merge},
        {ObjectType::Cows, ActionType::Merge},       {ObjectType::Damage, ActionType::Deal},
        {ObjectType::Beasts, ActionType::ChaseAway},
    };
    return pairs;
}

// Item types the game takes from its item pools, and the effect types from its effect pools.
constexpr ItemType kSpawnedItems[] = {
    ItemType::NormalEgg,    ItemType::EasterEgg,       ItemType::Milk,         ItemType::Wool,
    ItemType::GoldenWool,   ItemType::Milkbox,         ItemType::Coin,         ItemType::Diamond,
    ItemType::CoinPopUp,    ItemType::ProductPopUp,    ItemType::DiamondPopUp, ItemType::Barrel,
    ItemType::CoinUIEffect, ItemType::DiamondUIEffect, ItemType::ToolTip,      ItemType::SaveAnimalItem,
    ItemType::QuestItem,    ItemType::ArchivementItem, ItemType::AnimalItem,   ItemType::PetItem,
};
// checkPools demands an entry for each value here and in kSpawnedItems; further entries in the
// catalogues are allowed.
constexpr FxType kSpawnedEffects[] = {FxType::Tap};

// The values an animal's spawnItemType may have.
constexpr ItemType kProducts[] = {ItemType::NormalEgg, ItemType::EasterEgg,  ItemType::Milk,
                                  ItemType::Wool,      ItemType::GoldenWool, ItemType::Milkbox};

// This and the next three tests compare enumerator values, so they depend on the order in which
// AssetName is declared. A new animal template has to be declared between Chicken_1 and Sheep_4 to
// be accepted, and nothing else may be put between them.
bool isAnimalTemplate(AssetName n) {
    return n >= AssetName::Chicken_1 && n <= AssetName::Sheep_4;
}
bool isBeastTemplate(AssetName n) {
    return n >= AssetName::Fox_1 && n <= AssetName::Wolf_2;
}
bool isPetTemplate(AssetName n) {
    return n >= AssetName::Husky && n <= AssetName::Unicorn;
}
// Item templates lie in two separate runs of AssetName; names declared between Product_Text and
// ToolTipUI are refused.
bool isItemBundleTemplate(AssetName n) {
    return (n >= AssetName::Tap && n <= AssetName::Product_Text) ||
           (n >= AssetName::ToolTipUI && n <= AssetName::Pet_Slot);
}

// The text of an asset name is also the stem of its file, which is what FileIndex is searched by.
std::string textOf(AssetName n) {
    return std::string(assetNameTexts().at(n));
}

// What the package holds, by file stem, for the reference checks.
struct FileIndex {
    // Every path is kept, not just the first, because bundlePicture has to know whether any copy
    // lies in a given bundle.
    std::map<std::string, std::vector<std::string>> pictures; // "Chicken_1" -> every assets/**/Chicken_1.png
    std::set<std::string> clips;                              // .wav or .ogg
    std::map<std::string, std::string> templates; // "X" -> the first assets/**/templates/**/X.json

    // Walks the package's assets once and sorts the files by extension, so that later lookups need
    // only a stem. Extensions are compared exactly, so a file ending in ".PNG" is not indexed.
    explicit FileIndex(const Package& package) {
        for (const auto& path : package.list("assets")) {
            // For "assets/item/Coin.png" this leaves the file "Coin.png". A path without a slash
            // also works, since npos + 1 wraps to 0 and the whole path is taken.
            const auto slash = path.rfind('/');
            const std::string file = path.substr(slash + 1);
            // The last dot splits the name, so "a.b.png" has the stem "a.b" and the extension
            // ".png". A file without a dot has no extension and is left out.
            const auto dot = file.rfind('.');
            if (dot == std::string::npos)
                continue;
            const std::string stem = file.substr(0, dot), ext = file.substr(dot);
            if (ext == ".png")
                pictures[stem].push_back(path);
            else if (ext == ".wav" || ext == ".ogg")
                clips.insert(stem);
            else if (ext == ".json" && path.find("/templates/") != std::string::npos)
                templates.emplace(stem, path);
        }
    }
};

// Holds the loaded catalogues for one pass over one package and writes what it finds into the
// caller's report. Build it and call run() once; the individual checks rely on the loading that
// run() does first.
class Checker {
public:
    // The package must not be null, because the file index is built from it here. The options and
    // the report are kept by reference and must outlive the Checker.
    Checker(const std::shared_ptr<const Package>& package, const ContentCheckOptions& options,
            ContentReport& report)
        : package_(package), options_(options), report_(report), files_(*package) {}

    void run() {
        // This has to come first: load() finds its bundle in the map filled here, and an empty map
        // would leave every catalogue null.
        openBundles();
        // All catalogues are loaded before the first check because the checks cross over: required
        // levels need houses_, challenges need beasts_, and the tool tips need animals_ and pets_.
        animals_ = load<AnimalPoolManager>();
        beasts_ = load<BeastPoolManager>();
        pets_ = load<PetPoolManager>();
        items_ = load<ItemPoolManager>();
        effects_ = load<FXPoolManager>();
        houses_ = load<AnimalHouseManager>();
        quests_ = load<QuestLogManager>();
        achievements_ = load<ArchivementPoolManager>();
        rewards_ = load<RewardNewDayManager>();
        challenges_ = load<BeastChallengeManager>();
        sounds_ = load<SoundAudioClip>();
        music_ = load<MusicAudioClip>();
        tutorialTips_ = load<TutorialToolTipManager>();
        animalTips_ = load<AnimalHouseToolTipManager>();
        petTips_ = load<PetToolTipManager>();
        // The material is loaded only to show that it can be read; the result is counted and not
        // kept. Without the item bundle this is skipped, as openBundles has already reported the
        // bundle.
        if (auto* item = bundle(BundleName::item)) {
            std::string error;
            if (item->LoadAsset<Material>(textOf(AssetName::Grayscale), &error))
                ++report_.assetsLoaded;
            else
                report_.error(error);
        }
        // The checks only read the loaded catalogues and add to the report, so their order decides
        // nothing but the order of the messages.
        checkHouses();
        checkAnimals();
        checkAnimalTemplates();
        checkBeasts();
        checkPets();
        checkPools();
        checkQuests();
        checkAchievements();
        checkRewards();
        checkChallenges();
        checkAudio();
        checkToolTips();
        // These names come from no catalogue record, so the bundle folder is passed where a
        // catalogue's path normally stands; bundleFolderOf accepts both.
        for (AssetName icon : {AssetName::CoinSprite, AssetName::DiamondSprite})
            bundlePicture("assets/item", "currency icon", textOf(icon));
        // Templates the code asks for by name rather than through a catalogue record.
        templ("assets/characterpool", "movement agent", AssetName::Agent);
        // Walks the enum by number, so every value from Archivement_UI to DeleteDataWarning_UI is
        // taken for a panel that needs a template in the item bundle. A name declared inside this
        // run becomes required too.
        for (int n = static_cast<int>(AssetName::Archivement_UI);
             n <= static_cast<int>(AssetName::DeleteDataWarning_UI); ++n)
            templ("assets/item", "panel", static_cast<AssetName>(n));
    }

private:
    // ---- loading

    void openBundles() {
        // Tries every bundle the game has a name for, not only those that hold a catalogue.
        for (const auto& [value, text] : bundleNameTexts()) {
            (void)value;
            auto b = std::make_shared<Bundle>(package_, "assets/" + std::string(text));
            // A bundle without files counts as missing. It is not stored, so bundle() later gives
            // null for it and load() stays silent: one error for the bundle instead of one for
            // each catalogue in it.
            if (b->files().empty()) {
                report_.error(b->folder() + ": bundle \"" + std::string(text) +
                              "\" is missing from the package");
                continue;
            }
            bundles_[std::string(text)] = std::move(b);
        }
    }

    // Gives null for a bundle that openBundles found empty. The pointer stays owned by bundles_.
    Bundle* bundle(BundleName name) {
        auto it = bundles_.find(std::string(bundleNameTexts().at(name)));
        return it == bundles_.end() ? nullptr : it->second.get();
    }

    // Loads the catalogue of type T from the bundle and asset name that T itself declares. It
    // returns null when the bundle is missing, which is already reported, or when loading fails,
    // which is reported here.
    template <class T> std::shared_ptr<T> load() {
        Bundle* b = bundle(T::kBundle);
        if (!b)
            return nullptr;
        std::string error;
        auto asset = b->LoadAsset<T>(textOf(T::kAssetName), &error);
        if (!asset) {
            // The loader can put several problems into one text, one to a line. Splitting it makes
            // each of them a separate error in the report.
            std::istringstream lines(error);
            for (std::string line; std::getline(lines, line);)
                report_.error(line);
            return nullptr;
        }
        ++report_.assetsLoaded;
        return asset;
    }

    // The path of T's catalogue inside the package. It heads each message, and bundleFolderOf also
    // derives from it the bundle in which the named files must lie.
    template <class T> std::string fileOf() const {
        return "assets/" + std::string(bundleNameTexts().at(T::kBundle)) + "/" + textOf(T::kAssetName) +
               ".json";
    }

    // Builds the place shown in a message: at("petPoolItems", 2, "petId") gives
    // "petPoolItems[2].petId", and without a field just "petPoolItems[2]". Indexes count from 0,
    // as in the list.
    static std::string at(const char* list, size_t i, const char* field = nullptr) {
        std::string s = std::string(list) + "[" + std::to_string(i) + "]";
        if (field)
            s += std::string(".") + field;
        return s;
    }

    void error(const std::string& file, const std::string& where, const std::string& message) {
        report_.error(file + ": " + where + ": " + message);
    }

    // Reports a file that is absent, as opposed to one that is wrong. missingFilesAreWarnings
    // lowers it to a warning for every kind of file, missingTemplatesAreWarnings for templates
    // only; otherwise it is an error.
    void missing(const std::string& file, const std::string& where, const std::string& message,
                 bool isTemplate = false) {
        if (options_.missingFilesAreWarnings || (isTemplate && options_.missingTemplatesAreWarnings))
            report_.warning(file + ": " + where + ": " + message);
        else
            report_.error(file + ": " + where + ": " + message);
    }

    // Accepts the picture wherever it lies under assets; use bundlePicture when it must come from
    // one bundle. An empty name is a mistake in the record, so it is an error whatever the options
    // say.
    void picture(const std::string& file, const std::string& where, const std::string& name) {
        if (name.empty())
            return error(file, where, "no picture named");
        if (!files_.pictures.count(name))
            missing(file, where, "picture \"" + name + ".png\" is not in the package");
    }
    // "assets/<bundle>/..." -> "assets/<bundle>/": the bundle the game asks for what `file` names.
    static std::string bundleFolderOf(const std::string& file) {
        // The search starts behind "assets/", so it finds the slash that ends the bundle's name.
        // "assets/item/X.json" is cut at position 11 and gives "assets/item/"; plain "assets/item"
        // has no further slash and is used whole. The closing slash keeps a bundle "item" from
        // matching a folder "items".
        const auto slash = file.find('/', std::string("assets/").size());
        return (slash == std::string::npos ? file : file.substr(0, slash)) + "/";
    }
    // A picture the game asks the bundle of `file` for: only that bundle's own will do.
    void bundlePicture(const std::string& file, const std::string& where, const std::string& name) {
        // A picture found nowhere is left to picture(), which tells an empty name from an absent
        // file and follows the options. One that exists only in other bundles is always an error.
        auto it = files_.pictures.find(name);
        if (it == files_.pictures.end())
            return picture(file, where, name);
        const std::string folder = bundleFolderOf(file);
        // compare() against the folder's length is a prefix test, and one copy inside the folder
        // is enough. The message names the first copy found, to show where the picture lies
        // instead.
        if (std::none_of(it->second.begin(), it->second.end(),
                         [&](const std::string& p) { return p.compare(0, folder.size(), folder) == 0; }))
            error(file, where,
                  "picture \"" + name + ".png\" is " + it->second.front() + ", outside its bundle " + folder);
    }
    // Looks only at the stem, so a .ogg file satisfies the check as well, although the message
    // speaks of .wav.
    void clip(const std::string& file, const std::string& where, const std::string& name) {
        if (name.empty())
            return error(file, where, "no sound clip named");
        if (!files_.clips.count(name))
            missing(file, where, "sound \"" + name + ".wav\" is not in the package");
    }
    // A template the game asks the bundle of `file` for: it must lie in that bundle's templates folder.
    void templ(const std::string& file, const std::string& where, AssetName name) {
        const std::string text = textOf(name);
        auto it = files_.templates.find(text);
        // Only an absent template can become a warning through the options; one that lies in the
        // wrong folder, tested below, is always an error.
        if (it == files_.templates.end())
            return missing(file, where, "template \"" + text + "\" is not in the package", true);
        if (!inTemplatesOf(file, it->second))
            error(file, where,
                  "template \"" + text + "\" is " + it->second + ", outside " + bundleFolderOf(file) +
                      "templates/");
    }
    // Whether `path` lies in the templates folder of the bundle of `file`.
    static bool inTemplatesOf(const std::string& file, const std::string& path) {
        // Anything below the bundle's templates folder counts, subfolders included, because only
        // the start of the path is compared.
        const std::string folder = bundleFolderOf(file) + "templates/";
        return path.compare(0, folder.size(), folder) == 0;
    }

    // ---- the catalogue's own rules

    void checkHouses() {
        if (!houses_)
            return;
        const auto file = fileOf<AnimalHouseManager>();
        const auto& list = houses_->animalHouseList;
        if (list.empty())
            return error(file, "animalHouseList", "no house levels (a new player starts at level 1)");
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& h = list[i];
            // Level and position are tied: the record at index 0 must be level 1, the one at index
            // 1 level 2, and so on. topHouseLevel relies on this when it takes the length of the
            // list for the highest level.
            if (h.levelAnimalHouse != static_cast<int>(i) + 1)
                error(file, at("animalHouseList", i, "levelAnimalHouse"),
                      "levels must run 1, 2, 3, ... in order; found " + std::to_string(h.levelAnimalHouse));
            // The last house is exempt, because there is no further level to buy from it.
            if (h.priceUpAnimalHouse <= 0 && i + 1 < list.size())
                error(file, at("animalHouseList", i, "priceUpAnimalHouse"), "must be above 0");
            if (h.coinExtra < 0 || h.coinExtraPerSecond < 0)
                error(file, at("animalHouseList", i), "income cannot be negative");
            if (h.clickDamage <= 0)
                error(file, at("animalHouseList", i, "clickDamage"), "a tap must deal damage");
            // A house may leave its picture out; only one that is named has to exist.
            if (!h.spriteAnimalHouse.empty())
                picture(file, at("animalHouseList", i, "spriteAnimalHouse"), h.spriteAnimalHouse.name);
        }
    }

    // Gives 0 when the houses are not loaded, so callers must test houses_ before they treat the
    // result as a limit.
    int topHouseLevel() const { return houses_ ? static_cast<int>(houses_->animalHouseList.size()) : 0; }

    // With three houses, levels 1 to 3 pass while 0 and 4 are reported. If the houses could not be
    // loaded only the lower bound is tested, so that one bad catalogue does not raise an error for
    // every animal and pet.
    void checkLevelRequired(const std::string& file, const std::string& where, int level) {
        if (level < 1 || (houses_ && level > topHouseLevel()))
            error(file, where, "house level " + std::to_string(level) + " does not exist");
    }

    void checkAnimals() {
        if (!animals_)
            return;
        const auto file = fileOf<AnimalPoolManager>();
        const auto& list = animals_->animalPoolItems;
        // Both maps remember the index at which an id or tag was first seen, so that a duplicate
        // can name the earlier record.
        std::map<int, size_t> ids;
        std::map<TagType, size_t> tags;
        bool starter = false;
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& a = list[i];
            const char* L = "animalPoolItems";
            // emplace leaves an existing entry alone, so after a failure ids still holds the first
            // user. With ids 0, 1, 0 the record at index 2 is reported as clashing with
            // animalPoolItems[0]. The other duplicate tests in this class work the same way.
            if (!ids.emplace(a.animalId, i).second)
                error(file, at(L, i, "animalId"),
                      "id " + std::to_string(a.animalId) + " is also used by " + at(L, ids[a.animalId]));
            if (!tags.emplace(a.animalTagType, i).second)
                error(file, at(L, i, "animalTagType"),
                      nameOf(a.animalTagType) + " is also used by " + at(L, tags[a.animalTagType]));
            // Remembers whether any record had id 0; this can only be judged once the whole list
            // has been read.
            starter = starter || a.animalId == 0;
            if (a.objectType != ObjectType::Chickens && a.objectType != ObjectType::Sheeps &&
                a.objectType != ObjectType::Cows)
                error(file, at(L, i, "objectType"),
                      "must be Chickens, Sheeps or Cows, not " + nameOf(a.objectType));
            // The kind of template is tested before its file, so a name that is no animal gives
            // one error and not a second one about its template.
            if (!isAnimalTemplate(a.assetName))
                error(file, at(L, i, "assetName"), nameOf(a.assetName) + " is not an animal template");
            else
                templ(file, at(L, i, "assetName"), a.assetName);
            if (a.animalPrice <= 0)
                error(file, at(L, i, "animalPrice"), "must be above 0");
            if (a.animalLevel < 1)
                error(file, at(L, i, "animalLevel"), "tiers count from 1");
            checkLevelRequired(file, at(L, i, "levelRequired"), a.levelRequired);
            if (std::find(std::begin(kProducts), std::end(kProducts), a.spawnItemType) == std::end(kProducts))
                error(file, at(L, i, "spawnItemType"), nameOf(a.spawnItemType) + " is not a product");
            if (a.extraItem < 1)
                error(file, at(L, i, "extraItem"), "an animal must lay at least one product");
            if (a.timeItemSpawn <= 0)
                error(file, at(L, i, "timeItemSpawn"), "must be above 0");
            // Zero is allowed here, unlike for timeItemSpawn above.
            if (a.timeAnimalSpawn < 0)
                error(file, at(L, i, "timeAnimalSpawn"), "cannot be negative");
            picture(file, at(L, i, "animalIcon"), a.animalIcon.name);
            // The merge takes the first animal one tier up, of the same species, priced in coins.
            auto target = std::find_if(list.begin(), list.end(), [&](const Animal& b) {
                return b.objectType == a.objectType && b.animalLevel == a.animalLevel + 1 &&
                       b.currencyType == CurrencyType::Coin;
            });
            // A Chickens record of tier 2 that can merge needs a Chickens record of tier 3 priced
            // in Coin; one in another currency does not count. The highest tier of a species must
            // therefore have canMerge off.
            if (a.canMerge && target == list.end())
                error(file, at(L, i, "canMerge"),
                      "no " + nameOf(a.objectType) + " of tier " + std::to_string(a.animalLevel + 1) +
                          " priced in Coin to merge into");
        }
        if (!starter)
            error(file, "animalPoolItems", "no animal with id 0 (every new player starts with three)");
    }

    // The merge reads an animal's species and tier from its template (the NPCAnimal component), so
    // the template must agree with the record that names it.
    void checkAnimalTemplates() {
        if (!animals_)
            return;
        const auto file = fileOf<AnimalPoolManager>();
        const auto& list = animals_->animalPoolItems;
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& a = list[i];
            // checkAnimals has already reported a name that is no animal template.
            if (!isAnimalTemplate(a.assetName))
                continue;
            auto it = files_.templates.find(textOf(a.assetName));
            if (it == files_.templates.end() || !inTemplatesOf(file, it->second))
                continue; // reported as missing or misplaced
            // A file that cannot be read is parsed as empty text, which is no valid JSON, so it
            // takes the same way out as a malformed one.
            auto text = package_->read(it->second);
            json_detail::Json tree;
            try {
                tree = json_detail::Json::parse(text ? *text : std::string());
            } catch (const json_detail::Json::parse_error&) {
                continue; // the template check reports malformed templates
            }
            const json_detail::Json* npc = findComponent(tree, "NPCAnimal");
            const std::string where = at("animalPoolItems", i, "assetName");
            if (!npc) {
                error(file, where, "template \"" + it->first + "\" (" + it->second + ") has no NPCAnimal");
                continue;
            }
            // The level must be a JSON integer equal to the record's animalLevel: a missing field,
            // the text "2" and the number 2.0 all fail. The message prints the value as it stands
            // in the template, or "nothing" if there is none.
            const auto level = npc->find("level");
            if (level == npc->end() || !level->is_number_integer() ||
                level->get<long long>() != a.animalLevel)
                error(file, where,
                      "template \"" + it->first + "\" sets NPCAnimal.level " +
                          (level == npc->end() ? std::string("nothing") : level->dump()) +
                          ", the record's animalLevel is " + std::to_string(a.animalLevel));
            const auto type = npc->find("objectType");
            const std::string expected = nameOf(a.objectType);
            // A template may give the type either by its name or by its number, so both spellings
            // are compared with the record.
            const bool sameType =
                type != npc->end() && ((type->is_string() && type->get<std::string>() == expected) ||
                                       (type->is_number_integer() &&
                                        type->get<long long>() == static_cast<long long>(a.objectType)));
            if (!sameType)
                error(file, where,
                      "template \"" + it->first + "\" sets NPCAnimal.objectType " +
                          (type == npc->end() ? std::string("nothing") : type->dump()) +
                          ", the record's objectType is " + expected);
        }
    }

    // Searches depth first, the node's own components before its children, and returns the first
    // match or null. Entries of an unexpected JSON kind are passed over. The result points into
    // the tree it was given, so that tree must outlive it.
    static const json_detail::Json* findComponent(const json_detail::Json& node, const std::string& type) {
        if (!node.is_object())
            return nullptr;
        if (auto c = node.find("components"); c != node.end() && c->is_array())
            for (const auto& component : *c)
                if (component.is_object()) {
                    auto t = component.find("type");
                    if (t != component.end() && t->is_string() && t->get<std::string>() == type)
                        return &component;
                }
        if (auto ch = node.find("children"); ch != node.end() && ch->is_array())
            for (const auto& child : *ch)
                if (const auto* found = findComponent(child, type))
                    return found;
        return nullptr;
    }

    void checkBeasts() {
        if (!beasts_)
            return;
        const auto file = fileOf<BeastPoolManager>();
        const auto& list = beasts_->beastPoolItems;
        // First users of each beast type and tag, for the duplicate messages.
        std::map<BeastType, size_t> types;
        std::map<TagType, size_t> tags;
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& b = list[i];
            const char* L = "beastPoolItems";
            if (!types.emplace(b.beastType, i).second)
                error(file, at(L, i, "beastType"),
                      nameOf(b.beastType) + " is also used by " + at(L, types[b.beastType]));
            if (!tags.emplace(b.beastTagType, i).second)
                error(file, at(L, i, "beastTagType"),
                      nameOf(b.beastTagType) + " is also used by " + at(L, tags[b.beastTagType]));
            if (!isBeastTemplate(b.assetName))
                error(file, at(L, i, "assetName"), nameOf(b.assetName) + " is not a beast template");
            else
                templ(file, at(L, i, "assetName"), b.assetName);
            if (b.beastHP <= 0)
                error(file, at(L, i, "beastHP"), "must be above 0");
            if (b.moveSpeed <= 0)
                error(file, at(L, i, "moveSpeed"), "must be above 0");
            if (b.countAnimal < 1)
                error(file, at(L, i, "countAnimal"), "a beast carries at least one animal");
        }
    }

    void checkPets() {
        if (!pets_)
            return;
        const auto file = fileOf<PetPoolManager>();
        const auto& list = pets_->petPoolItems;
        std::map<TagType, size_t> tags;
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& p = list[i];
            const char* L = "petPoolItems";
            // Because each id has to equal its index, a repeated id always fails here as well, and
            // no separate map of ids is needed.
            if (p.petId != static_cast<int>(i))
                error(file, at(L, i, "petId"),
                      "must equal the pet's position " + std::to_string(i) + " (pets are found by position)");
            if (!tags.emplace(p.petTagType, i).second)
                error(file, at(L, i, "petTagType"),
                      nameOf(p.petTagType) + " is also used by " + at(L, tags[p.petTagType]));
            if (!isPetTemplate(p.assetName))
                error(file, at(L, i, "assetName"), nameOf(p.assetName) + " is not a pet template");
            else
                templ(file, at(L, i, "assetName"), p.assetName);
            if (p.petPrice <= 0)
                error(file, at(L, i, "petPrice"), "must be above 0");
            if (p.moveSpeed <= 0)
                error(file, at(L, i, "moveSpeed"), "must be above 0");
            checkLevelRequired(file, at(L, i, "levelRequired"), p.levelRequired);
            picture(file, at(L, i, "petIcon"), p.petIcon.name);
        }
    }

    void checkPools() {
        if (items_) {
            const auto file = fileOf<ItemPoolManager>();
            // Serves twice: it finds duplicates while the list is read, and afterwards shows which
            // spawned types have no entry.
            std::map<ItemType, size_t> seen;
            for (size_t i = 0; i < items_->itemPoolItems.size(); ++i) {
                const auto& e = items_->itemPoolItems[i];
                if (!seen.emplace(e.itemType, i).second)
                    error(file, at("itemPoolItems", i, "itemType"),
                          nameOf(e.itemType) + " is also used by " + at("itemPoolItems", seen[e.itemType]));
                if (!isItemBundleTemplate(e.assetName))
                    error(file, at("itemPoolItems", i, "assetName"),
                          nameOf(e.assetName) + " is not an item template");
                else
                    templ(file, at("itemPoolItems", i, "assetName"), e.assetName);
            }
            // Runs after the loop because an entry may stand anywhere in the list.
            for (ItemType t : kSpawnedItems)
                if (!seen.count(t))
                    error(file, "itemPoolItems", "no entry for " + nameOf(t) + ", which the game spawns");
        }
        if (effects_) {
            const auto file = fileOf<FXPoolManager>();
            std::map<FxType, size_t> seen;
            for (size_t i = 0; i < effects_->fxPoolItems.size(); ++i) {
                const auto& e = effects_->fxPoolItems[i];
                if (!seen.emplace(e.fxType, i).second)
                    error(file, at("fxPoolItems", i, "fxType"), nameOf(e.fxType) + " is listed twice");
                // Tap is the only template accepted for an effect; a new effect template needs
                // this test widened.
                if (e.assetName != AssetName::Tap)
                    error(file, at("fxPoolItems", i, "assetName"),
                          nameOf(e.assetName) + " is not an effect template");
                else
                    templ(file, at("fxPoolItems", i, "assetName"), e.assetName);
            }
            // Works like the item test above, for the effect types the game spawns.
            for (FxType t : kSpawnedEffects)
                if (!seen.count(t))
                    error(file, "fxPoolItems", "no entry for " + nameOf(t) + ", which the game spawns");
        }
    }

    void checkQuests() {
        if (!quests_)
            return;
        const auto file = fileOf<QuestLogManager>();
        const auto& list = quests_->questPoolItems;
        std::map<int, size_t> ids;
        // Collects the days on which the set of offered quests can change. Day 1 is put in from
        // the start, so the first days are tested even if no quest begins then, and an empty list
        // is reported as well.
        std::set<long long> bounds{1};
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& q = list[i];
            const char* L = "questPoolItems";
            if (!ids.emplace(q.questId, i).second)
                error(file, at(L, i, "questId"),
                      "id " + std::to_string(q.questId) + " is also used by " + at(L, ids[q.questId]));
            // Such a quest could be drawn but would stay at zero progress for good.
            if (!countedPairs().count({q.objectType, q.actionType}))
                error(file, at(L, i),
                      "the game never counts " + pairText(q.objectType, q.actionType) +
                          ", so it can never be done");
            if (q.questValue <= 0)
                error(file, at(L, i, "questValue"), "must be above 0");
            if (q.rewardValue <= 0)
                error(file, at(L, i, "rewardValue"), "must be above 0");
            // The days are half-open: minDaySpawn is included and maxDaySpawn is not. A quest from
            // 3 to 4 is offered on day 3 only, and one from 4 to 4 never.
            if (q.minDaySpawn < 1 || q.maxDaySpawn <= q.minDaySpawn)
                error(file, at(L, i), "offered on no day (needs 1 <= minDaySpawn < maxDaySpawn)");
            if (q.questName.empty())
                error(file, at(L, i, "questName"), "empty");
            bounds.insert(q.minDaySpawn);
            bounds.insert(q.maxDaySpawn);
        }
        // Every day from day 1 on must offer at least six different pairs: three held quests and
        // enough others that a replacement can always bring a new pair.
        const long long lastDay = std::numeric_limits<int32_t>::max();
        // Between two neighbouring bounds the offer stays the same, so testing the first day of
        // each span covers every day in it. Quests for days 1 to 5 and 5 to 10 give the bounds 1,
        // 5 and 10, which stand for days 1 to 4, 5 to 9 and 10 on.
        for (long long day : bounds) {
            // A bound below day 1 comes from a record already reported above. One at the largest
            // 32-bit value marks a quest without a real end, and no day after it is tested.
            if (day < 1 || day >= lastDay)
                continue;
            // A set, because two quests with the same object and action count as one choice.
            std::set<std::pair<ObjectType, ActionType>> pairs;
            for (const auto& q : list)
                if (q.minDaySpawn <= day && day < q.maxDaySpawn)
                    pairs.insert({q.objectType, q.actionType});
            if (pairs.size() < 6) {
                // The next larger bound ends the span, so the last day affected is the one before
                // it. With bounds 1, 5 and 10 a shortage found at day 5 reads "days 5 to 9", and
                // one found at day 10 reads "days 10 on".
                auto next = bounds.upper_bound(day);
                const std::string until = next == bounds.end() ? "on" : "to " + std::to_string(*next - 1);
                error(file, "questPoolItems",
                      "days " + std::to_string(day) + " " + until + " offer " + std::to_string(pairs.size()) +
                          " different (object, action) pairs; at least 6 are needed");
            }
        }
    }

    void checkAchievements() {
        if (!achievements_)
            return;
        const auto file = fileOf<ArchivementPoolManager>();
        const auto& list = achievements_->archivementPoolItems;
        std::map<int, size_t> ids;
        // Maps each pair to the first achievement that counts it; the test of achievement 1 at the
        // end depends on this as well.
        std::map<std::pair<ObjectType, ActionType>, size_t> pairs;
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& a = list[i];
            const char* L = "archivementPoolItems";
            if (!ids.emplace(a.archivementID, i).second)
                error(file, at(L, i, "archivementID"),
                      "id " + std::to_string(a.archivementID) + " is also used by " +
                          at(L, ids[a.archivementID]));
            if (!countedPairs().count({a.objectType, a.actionType}))
                error(file, at(L, i),
                      "the game never counts " + pairText(a.objectType, a.actionType) +
                          ", so it can never advance");
            if (!pairs.emplace(std::make_pair(a.objectType, a.actionType), i).second)
                error(file, at(L, i),
                      pairText(a.objectType, a.actionType) + " is also counted by " +
                          at(L, pairs[{a.objectType, a.actionType}]) + "; only the first would advance");
            if (a.maxValue.empty() || a.maxValue.size() > 5)
                error(file, at(L, i, "maxValue"),
                      "an achievement has 1 to 5 levels, not " + std::to_string(a.maxValue.size()));
            // The two lists are read side by side, the reward at an index belonging to the level
            // at the same index, so their lengths must match.
            if (a.rewardValue.size() != a.maxValue.size())
                error(file, at(L, i, "rewardValue"),
                      "needs one reward per level (" + std::to_string(a.maxValue.size()) + "), has " +
                          std::to_string(a.rewardValue.size()));
            // Each list is walked by its own length, so the values are still tested when the
            // lengths differ.
            for (size_t k = 0; k < a.maxValue.size(); ++k)
                if (a.maxValue[k] <= 0)
                    error(file, at(L, i, "maxValue") + "[" + std::to_string(k) + "]",
                          "a level's target must be above 0");
            for (size_t k = 0; k < a.rewardValue.size(); ++k)
                if (a.rewardValue[k] <= 0)
                    error(file, at(L, i, "rewardValue") + "[" + std::to_string(k) + "]", "must be above 0");
        }
        // The tutorial's purchase step waits on the progress of achievement 1.
        auto one =
            std::find_if(list.begin(), list.end(), [](const Archivement& a) { return a.archivementID == 1; });
        // Three cases: the achievement is absent, it counts another pair, or an earlier record
        // counts the same pair. For the last, if index 0 has id 4 and index 2 has id 1, both
        // counting (Chickens, Buy), pairs holds 0 while this record is at 2, so its progress would
        // stay still. The lookup in pairs adds nothing, since this record's own pair is already
        // there.
        if (one == list.end())
            error(file, "archivementPoolItems",
                  "no achievement with id 1 (the tutorial counts chicken purchases on it)");
        else if (one->objectType != ObjectType::Chickens || one->actionType != ActionType::Buy)
            error(file, at("archivementPoolItems", static_cast<size_t>(one - list.begin())),
                  "achievement 1 must count " + pairText(ObjectType::Chickens, ActionType::Buy) +
                      " (the tutorial relies on it), not " + pairText(one->objectType, one->actionType));
        else if (pairs[{ObjectType::Chickens, ActionType::Buy}] != static_cast<size_t>(one - list.begin()))
            error(file, at("archivementPoolItems", static_cast<size_t>(one - list.begin())),
                  "achievement 1 must be the first that counts (Chickens, Buy), or it never advances");
    }

    void checkRewards() {
        if (!rewards_)
            return;
        const auto file = fileOf<RewardNewDayManager>();
        const auto& list = rewards_->rewardNewDayList;
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& r = list[i];
            // The days are half-open here too: minDay 2 and maxDay 3 cover day 2 alone.
            if (r.maxDay <= r.minDay)
                error(file, at("rewardNewDayList", i), "covers no day (needs minDay < maxDay)");
            if (r.reward <= 0)
                error(file, at("rewardNewDayList", i, "reward"), "must be above 0");
        }
    }

    void checkChallenges() {
        if (!challenges_)
            return;
        const auto file = fileOf<BeastChallengeManager>();
        const auto& list = challenges_->beastChallengeList;
        // kLateDaysLast is an index counted from 0, so the list needs one more entry than its
        // value. The messages add 1 for the same reason, as nights are shown counted from 1.
        constexpr size_t nights = BeastChallengeManager::kLateDaysLast + 1;
        if (list.size() < nights)
            error(file, "beastChallengeList",
                  "needs at least " + std::to_string(nights) + " nights (late days repeat nights " +
                      std::to_string(BeastChallengeManager::kLateDaysFirst + 1) + " to " +
                      std::to_string(nights) + "), has " + std::to_string(list.size()));
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& c = list[i];
            const char* L = "beastChallengeList";
            if (c.DayCount != static_cast<int>(i) + 1)
                error(file, at(L, i, "DayCount"),
                      "is " + std::to_string(c.DayCount) + " but this is the challenge of day " +
                          std::to_string(i + 1));
            if (c.beastSpawnList.empty())
                error(file, at(L, i, "beastSpawnList"), "a night without beasts");
            // Summed in a wider type, so that large counts in the list cannot overflow before the
            // comparison below. For example, a TotalSpawnTimesCount of 5 gives 8 intervals, of
            // which 3 are spent waiting and 5 bring a beast; a night that lists 6 beasts is
            // reported.
            long long total = 0;
            for (size_t k = 0; k < c.beastSpawnList.size(); ++k) {
                const auto& s = c.beastSpawnList[k];
                const std::string where = at(L, i, "beastSpawnList") + "[" + std::to_string(k) + "]";
                if (s.spawnTimesCount < 1)
                    error(file, where + ".spawnTimesCount", "must be at least 1");
                total += s.spawnTimesCount;
                // Skipped when the beasts could not be loaded, since that is already reported and
                // every spawn entry would otherwise fail for the same cause.
                if (beasts_ && std::none_of(beasts_->beastPoolItems.begin(), beasts_->beastPoolItems.end(),
                                            [&](const Beast& b) { return b.beastType == s.beastType; }))
                    error(file, where + ".beastType",
                          "no beast of type " + nameOf(s.beastType) + " in " + fileOf<BeastPoolManager>());
            }
            // One beast comes per interval and the night has TotalSpawnTimesCount + 3 of them, the
            // first three taken by the wait before the first beast: more beasts would never come.
            if (total > c.TotalSpawnTimesCount)
                error(file, at(L, i, "TotalSpawnTimesCount"),
                      "is " + std::to_string(c.TotalSpawnTimesCount) + " but the night lists " +
                          std::to_string(total) + " beasts");
        }
    }

    void checkAudio() {
        if (sounds_) {
            const auto file = fileOf<SoundAudioClip>();
            const auto& list = sounds_->soundAudioClip;
            // The length of kSoundOrder sets how many sounds are required, so a new sound goes
            // into that table and into the catalogue at the same position.
            constexpr size_t n = std::size(kSoundOrder);
            if (list.size() != n)
                error(file, "soundAudioClip",
                      "needs " + std::to_string(n) + " sounds, has " + std::to_string(list.size()));
            for (size_t i = 0; i < list.size(); ++i) {
                // The bound keeps surplus records from reading past the end of kSoundOrder. Their
                // number is reported above, and their clips are still looked up below.
                if (i < n && list[i].soundType != kSoundOrder[i])
                    error(file, at("soundAudioClip", i, "soundType"),
                          "position " + std::to_string(i) + " plays " + nameOf(kSoundOrder[i]) + ", not " +
                              nameOf(list[i].soundType));
                clip(file, at("soundAudioClip", i, "audioClip"), list[i].audioClip.name);
            }
        }
        if (music_) {
            const auto file = fileOf<MusicAudioClip>();
            const auto& list = music_->musicAudioClip;
            // The enum's own entries, pairs of name and value, give both the required number of
            // tracks and their order.
            const auto& types = EnumInfo<MusicType>::entries;
            if (list.size() != types.size())
                error(file, "musicAudioClip",
                      "needs " + std::to_string(types.size()) + " tracks, has " +
                          std::to_string(list.size()));
            for (size_t i = 0; i < list.size(); ++i) {
                // As with the sounds, the type is compared only while there is an entry for this
                // position.
                if (i < types.size() && list[i].musicType != types[i].second)
                    error(file, at("musicAudioClip", i, "musicType"),
                          "expected " + std::string(types[i].first) + " here (one track per type, in order)");
                clip(file, at("musicAudioClip", i, "audioClip"), list[i].audioClip.name);
            }
        }
    }

    // One check for the three tool tip catalogues. Asset supplies its list, the list's name, and
    // the bundle and asset name that fileOf needs; type is the kind every tip in it must have,
    // required the indexes that need a text, and what the word for such an index in messages.
    template <class Asset>
    void checkTips(const std::shared_ptr<Asset>& asset, ToolTipType type, const std::vector<int>& required,
                   const char* what) {
        if (!asset)
            return;
        const auto file = fileOf<Asset>();
        const auto& list = asset->list();
        std::map<int, size_t> seen;
        for (size_t i = 0; i < list.size(); ++i) {
            // The duplicate keeps its place in the list, and the message points to the earlier tip
            // that hides it.
            if (!seen.emplace(list[i].indexOrder, i).second)
                error(file, at(Asset::kListName, i, "indexOrder"),
                      std::to_string(list[i].indexOrder) + " is also used by " +
                          at(Asset::kListName, seen[list[i].indexOrder]) + "; only the first is shown");
            if (list[i].toolTipType != type)
                error(file, at(Asset::kListName, i, "toolTipType"),
                      "should be " + nameOf(type) + " in this list");
            if (list[i].toolTipText.empty())
                error(file, at(Asset::kListName, i, "toolTipText"), "empty");
        }
        // Tests one direction only: each required index needs a tip, while tips for other indexes
        // are accepted.
        for (int index : required)
            if (!seen.count(index))
                error(file, Asset::kListName,
                      std::string("no text for ") + what + " " + std::to_string(index));
    }

    void checkToolTips() {
        // The tutorial's steps are fixed here, so a further step has to be added to this list
        // before a missing text for it is noticed.
        checkTips(tutorialTips_, ToolTipType::Tutorial, {1, 2, 3, 4, 5, 6}, "tutorial step");
        // Filled from the loaded catalogues, so every animal and pet needs its own tip. If a
        // catalogue is missing its list stays empty and no texts are demanded for it.
        std::vector<int> animalIds, petIds;
        if (animals_)
            for (const auto& a : animals_->animalPoolItems)
                animalIds.push_back(a.animalId);
        if (pets_)
            for (const auto& p : pets_->petPoolItems)
                petIds.push_back(p.petId);
        checkTips(animalTips_, ToolTipType::AnimalHouse, animalIds, "animal id");
        checkTips(petTips_, ToolTipType::PetHouse, petIds, "pet id");
    }

    // Shared rather than borrowed, because each Bundle is built on the same package.
    std::shared_ptr<const Package> package_;
    // References to the caller's objects; they must stay alive as long as the Checker does.
    const ContentCheckOptions& options_;
    ContentReport& report_;
    // Filled once in the constructor and only read afterwards.
    FileIndex files_;
    // Keyed by the bundle's text name and holding only bundles that contain files.
    std::map<std::string, std::shared_ptr<Bundle>> bundles_;

    // This and the catalogues below are set by run() and stay null when loading failed, so every
    // check tests its pointer before use.
    std::shared_ptr<AnimalPoolManager> animals_;
    std::shared_ptr<BeastPoolManager> beasts_;
    std::shared_ptr<PetPoolManager> pets_;
    std::shared_ptr<ItemPoolManager> items_;
    std::shared_ptr<FXPoolManager> effects_;
    std::shared_ptr<AnimalHouseManager> houses_;
    std::shared_ptr<QuestLogManager> quests_;
    std::shared_ptr<ArchivementPoolManager> achievements_;
    std::shared_ptr<RewardNewDayManager> rewards_;
    std::shared_ptr<BeastChallengeManager> challenges_;
    std::shared_ptr<SoundAudioClip> sounds_;
    std::shared_ptr<MusicAudioClip> music_;
    std::shared_ptr<TutorialToolTipManager> tutorialTips_;
    std::shared_ptr<AnimalHouseToolTipManager> animalTips_;
    std::shared_ptr<PetToolTipManager> petTips_;
};

} // namespace

// Joins the errors, each ending in a newline, and leaves the warnings out. The text is empty when
// there are no errors.
std::string ContentReport::errorText() const {
    std::string out;
    for (const auto& e : errors)
        out += e + "\n";
    return out;
}

// Registers a check, or replaces the one of the same name at its old place in the order, so
// registering twice does not run it twice.
void addContentCheck(std::string name, ContentCheck check) {
    auto& checks = extraChecks();
    for (auto& c : checks)
        if (c.name == name) {
            c.check = std::move(check);
            return;
        }
    checks.push_back({std::move(name), std::move(check)});
}

// The package must not be null. All problems end up in the one returned report: those of the
// catalogues first, then the fonts, then the added checks.
ContentReport checkContent(const std::shared_ptr<const Package>& package,
                           const ContentCheckOptions& options) {
    ContentReport report;
    // The Checker lives only for this statement, so its hold on the loaded catalogues ends before
    // the other checks start.
    Checker(package, options, report).run();
    checkFonts(*package, options, report);
    // The added checks run in the order of their first registration. A check must not call
    // addContentCheck while it runs, since a growing list would invalidate this loop.
    for (const auto& c : extraChecks())
        c.check(*package, options, report);
    return report;
}

// Opens the package itself. A failure to open comes back as a report with that single error, so
// callers handle it like any other failed check.
ContentReport checkContent(const std::filesystem::path& path, const ContentCheckOptions& options) {
    std::string error;
    auto package = nf::assets::Package::open(path, &error);
    if (!package) {
        ContentReport report;
        report.error(error);
        return report;
    }
    return checkContent(std::shared_ptr<const Package>(std::move(package)), options);
}

namespace {
// The exact text of the seal, with the game's title, its version and the digest. Making and
// comparing a seal both go through here, so they cannot drift apart, and a change to the wording
// or the version makes existing seals stop matching.
std::string sealText(std::string_view digest) {
    return std::string(kGameTitle) + " " + kGameVersion +
           ": content check passed; digest of the bytes before " + "this file " + std::string(digest) + "\n";
}
} // namespace

// Takes the bytes that come before the seal in the package; the seal cannot cover itself, as its
// text contains the digest. No check is run here although the text says one passed, so call this
// only after checkContent has reported no errors.
nf::assets::PackedFile contentSeal(std::string_view before) {
    return {kContentSealPath, sealText(nf::assets::digestOf(before))};
}

// Computes the digest again from the package, builds the seal text it should lead to and compares
// the whole text. The result is false if there is no digest, if the seal cannot be read, or if any
// character differs, so a seal made under another game version fails too.
bool hasIntactSeal(const Package& package) {
    const auto digest = package.digestBefore(kContentSealPath);
    if (!digest)
        return false;
    const auto seal = package.read(kContentSealPath);
    return seal && *seal == sealText(*digest);
}

} // namespace nightfold
