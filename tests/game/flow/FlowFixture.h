#pragma once
// A small farm for driving the flow frame by frame: an in-memory store with a tiny catalogue, and
// stand-in creatures and items that do just what the pools and the controller ask of them.

#include "engine/audio/AudioClip.h"
#include "engine/core/Runtime.h"
#include "game/data/DataHolder.h"
#include "game/data/SaveObjectBinaryF.h"
#include "game/flow/GameLogicController.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/pools/PopUpSpawning.h"
#include "game/services/CallbackSystemHandler.h"
#include "tests/game/EventRecorder.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace flowtest {

using namespace nightfold;
// The length of one step in seconds, so 60 frames make one second of game time.
constexpr double kFrame = 1.0 / 60.0;

// Keeps what it is told and does nothing with it, so an animal changes state only when a caller or
// a test changes it. Farm sets kind and level on each template to match the catalogue.
struct StandInAnimal : nf::Cloneable<StandInAnimal>, PooledAnimal {
    ObjectType kind = ObjectType::Chickens;
    int32_t level = 1;
    AnimalState state = AnimalState::Initial;
    bool sleeping = false, onTarget = false;
    // Counts the calls to SetupCharacterData, which tells an animal set up again from one left
    // alone even when its other fields come out the same.
    int setups = 0;
    nf::Vec2 startPos{};

    // Only the state, the target flag and the position are kept; the unnamed arguments are
    // ignored.
    void SetupCharacterData(ItemType, nf::Object*, AnimalState s, bool target, int32_t, float, float,
                            nf::Vec2 at) override {
        state = s;
        onTarget = target;
        startPos = at;
        ++setups;
    }
    void SetupSleepState(bool sleep) override { sleeping = sleep; }
    // Merging animals leave the farm.
    void SetupMergeState(AnimalState s) override {
        // Switching the object off as well drops the animal from activeAnimals at once, since that
        // counts active objects only.
        state = s;
        object().setActive(false);
    }
    bool IsOnTarget() const override { return onTarget; }
    ObjectType AnimalObjectType() const override { return kind; }
    int32_t AnimalLevel() const override { return level; }
    AnimalState CurrentState() const override { return state; }
};

// A beast that always reports 1 hit point and nothing carried, so a test decides its fate through
// the state alone.
struct StandInBeast : nf::Cloneable<StandInBeast>, PooledBeast {
    AnimalState state = AnimalState::Walk;
    nf::Vec3 enteredAt{};
    // Stays at -1 until the beast is first set up, which keeps "never came" apart from an entry at
    // time 0.
    double enteredTime = -1;
    // The state passed in is ignored and Walk is set instead. Place and time are noted so a test
    // can check where and when the beast entered.
    void SetupBeastData(nf::Object*, AnimalState, float, int32_t, int32_t, nf::Vec3 pos) override {
        state = AnimalState::Walk; // comes in to hunt
        enteredAt = pos;
        enteredTime = time().time();
    }
    AnimalState CurrentState() const override { return state; }
    int32_t CurrentHp() const override { return 1; }
    int32_t CarriedCount() const override { return 0; }
};

// Plays both the pooled pet and the husky the game gives orders to. Pet setup is ignored, orders
// are stored as flags, and HandleState only counts its calls, so the state moves only through
// SetState or the test itself.
struct StandInHusky : nf::Cloneable<StandInHusky>, PooledPet, HuskyActor {
    AnimalState state = AnimalState::Idle;
    bool aborted = false, chasing = false;
    int handled = 0;
    void SetUpNewPet(int32_t, nf::Object*, float, AnimalState, nf::Vec2) override {}
    AnimalState CurrentState() const override { return state; }
    void SetAborted(bool a) override { aborted = a; }
    void SetChasing(bool c) override { chasing = c; }
    void SetState(AnimalState s) override { state = s; }
    void HandleState() override { ++handled; }
};

// Always reports Idle; activating it leaves a record and changes nothing else.
struct StandInUnicorn : nf::Cloneable<StandInUnicorn>, PooledPet, UnicornActor {
    int activations = 0;
    // The game time of each activation, in order, so a test can check the gaps between them as
    // well as their number.
    std::vector<double> times;
    void SetUpNewPet(int32_t, nf::Object*, float, AnimalState, nf::Vec2) override {}
    AnimalState CurrentState() const override { return AnimalState::Idle; }
    void SetActiveStateForUnicorn() override {
        ++activations;
        times.push_back(time().time());
    }
};

// An item that remembers its collected flag and value without moving or paying anything out.
struct StandInItem : nf::Cloneable<StandInItem>, CollectableItem {
    // Farm overwrites this default on each collectable template with the type that template is
    // made for.
    ItemType type = ItemType::NormalEgg;
    // Starts as collected, so an item counts as waiting to be picked up only after
    // SetIsCollected(false).
    bool collected = true;
    int32_t value = 0;
    bool IsCollected() const override { return collected; }
    void SetIsCollected(bool c) override { collected = c; }
    int32_t ItemValue() const override { return value; }
    void SetItemValue(int32_t v) override { value = v; }
    ItemType GetItemType() const override { return type; }
};

// The farm's store in the tests: the real player store (DataHolder's live records, with a data
// folder of its own) over a tiny in-memory catalogue that takes the place of the content bundles.
class TestStore : public CatalogueSource {
public:
    // ---- catalogue, open for the tests
    std::shared_ptr<AnimalPoolManager> animalAsset = std::make_shared<AnimalPoolManager>();
    std::shared_ptr<BeastPoolManager> beastAsset = std::make_shared<BeastPoolManager>();
    std::shared_ptr<PetPoolManager> petAsset = std::make_shared<PetPoolManager>();
    std::shared_ptr<ItemPoolManager> itemAsset = std::make_shared<ItemPoolManager>();
    std::shared_ptr<FXPoolManager> fxAsset = std::make_shared<FXPoolManager>();
    std::shared_ptr<AnimalHouseManager> houseAsset = std::make_shared<AnimalHouseManager>();
    std::shared_ptr<RewardNewDayManager> rewardAsset = std::make_shared<RewardNewDayManager>();
    std::shared_ptr<BeastChallengeManager> challengeAsset = std::make_shared<BeastChallengeManager>();
    std::shared_ptr<SoundAudioClip> soundAsset = std::make_shared<SoundAudioClip>();
    std::shared_ptr<MusicAudioClip> musicAsset = std::make_shared<MusicAudioClip>();
    std::shared_ptr<ArchivementPoolManager> archivementAsset = std::make_shared<ArchivementPoolManager>();
    // This and the lists below refer to the vectors inside the assets above, so assigning to
    // store.animals changes the very asset that Asset() hands out. Members are initialised in the
    // order they are declared, so the assets have to come before these references.
    std::vector<Animal>& animals = animalAsset->list();
    std::vector<Beast>& beasts = beastAsset->list();
    std::vector<Pet>& pets = petAsset->list();
    std::vector<ItemPoolInfo>& items = itemAsset->list();
    std::vector<FxPoolInfo>& fxs = fxAsset->list();
    std::vector<AnimalHouse>& houses = houseAsset->list();
    std::vector<RewardNewDay>& rewards = rewardAsset->list();
    std::vector<BeastChallenge>& challenges = challengeAsset->list();
    std::vector<SoundAudioClipData>& sounds = soundAsset->list();
    std::vector<MusicAudioClipData>& music = musicAsset->list();
    std::vector<Archivement>& archivements = archivementAsset->list();
    // The template for each asset name. The pointers do not own their objects, which belong to the
    // farm's runtime.
    std::map<AssetName, nf::Object*> prefabs;
    // Kept apart from the prefabs because Template checks for the agent's name first.
    nf::Object* agent = nullptr;
    std::map<std::string, std::shared_ptr<const nf::AudioClip>> clips;

    // Achievement 1 counts hens bought (the tutorial's purchase step); 2 and 3 count merges.
    static constexpr int32_t kBuyAchievement = 1, kHenMerges = 2, kCowMerges = 3;

    // ---- the player, as the store holds it
    static PlayerData& player() { return *DataHolder::playerData; }
    // The accessors return references into the live record, so store.coin() = 50 changes the
    // player directly. Do not hold on to one across a replacement of DataHolder's record, as it
    // would still refer to the old one.
    int32_t& coin() { return player().coin; }
    int32_t& day() { return player().dayCounting; }
    int32_t& house() { return player().houseLevel; }
    int32_t& egg() { return player().egg; }
    int32_t& tutorial() { return DataHolder::tutorialData->tutorialIndex; }
    std::optional<std::string>& logout() { return DataHolder::offlineTime->savetime; }

    // Replaces the whole list. An id may be repeated: {0, 0, 0} gives three separate animals of
    // the same kind.
    void setAnimals(const std::vector<int32_t>& ids) {
        player().animalList->Clear();
        for (int32_t id : ids)
            player().animalList->Add(std::make_shared<PlayerAnimal>(id));
    }
    std::vector<int32_t> animalIds() const { return idsOf(*DataHolder::LoadPlayerAnimal()); }
    // Replaces the list as setAnimals does, giving every pet the same values apart from its id.
    void setPets(const std::vector<int32_t>& ids) {
        player().petList->Clear();
        for (int32_t id : ids)
            player().petList->Add(std::make_shared<PlayerPetData>(id, 0, 0, false, 1));
    }
    std::vector<int32_t> petIds() const { return idsOf(*DataHolder::LoadPlayerPetData()); }
    std::vector<int32_t> catched() const { return idsOf(*DataHolder::LoadPlayerAnimalCatched()); }
    // Gives 0 both for an achievement without an entry and for one not yet advanced, so it cannot
    // show that an entry exists.
    static int32_t progress(int32_t archivementId) {
        auto entry = DataHolder::LoadPlayerArchivemenDataAtID(archivementId);
        return entry ? entry->CurrentValue() : 0;
    }
    int32_t merges() const { return progress(kHenMerges) + progress(kCowMerges); }

    // What the save files hold (none while a file is missing).
    static std::optional<std::vector<int32_t>> savedAnimals() {
        // Loads through the save code instead of looking at the live record, so a test can tell
        // what was saved from what is only in memory. No value means nothing could be loaded; an
        // empty list means a save without animals.
        auto saved = DataPlayer::LoadDataPlayer();
        if (!saved)
            return std::nullopt;
        return idsOf(*saved->animalList);
    }
    static std::optional<std::string> savedLogout() {
        // No value can mean either that nothing was loaded or that the save holds no log-out time.
        auto saved = SaveTimeData::LoadDataPlayer();
        return saved ? saved->savetime : std::nullopt;
    }

    // ---- the catalogue, as DataHolder asks for it
    std::shared_ptr<void> Asset(std::type_index type, BundleName, std::string_view) override {
        // The type alone selects the asset; bundle and name are ignored. As the result is a
        // shared_ptr<void>, each type must stand beside an asset of exactly that type, or the
        // caller would read it as something else. A new kind of asset needs a row here.
        const std::pair<std::type_index, std::shared_ptr<void>> assets[] = {
            {typeid(AnimalPoolManager), animalAsset},
            {typeid(BeastPoolManager), beastAsset},
            {typeid(PetPoolManager), petAsset},
            {typeid(ItemPoolManager), itemAsset},
            {typeid(FXPoolManager), fxAsset},
            {typeid(AnimalHouseManager), houseAsset},
            {typeid(RewardNewDayManager), rewardAsset},
            {typeid(BeastChallengeManager), challengeAsset},
            {typeid(SoundAudioClip), soundAsset},
            {typeid(MusicAudioClip), musicAsset},
            {typeid(ArchivementPoolManager), archivementAsset}};
        for (const auto& [t, asset] : assets)
            if (t == type)
                return asset;
        return nullptr;
    }
    nf::Object* Template(BundleName, std::string_view name) override {
        // Requests come by name, so names are compared through DataHolder's table of asset names.
        // Its at() throws for an asset without a name, so every key put in prefabs must be in that
        // table.
        if (name == DataHolder::assetName.at(AssetName::Agent))
            return agent;
        for (const auto& [asset, object] : prefabs)
            if (DataHolder::assetName.at(asset) == name)
                return object;
        return nullptr;
    }
    // There are no pictures in this catalogue: every request for a sprite gets null.
    std::shared_ptr<const nf::render::Sprite> Sprite(BundleName, std::string_view) override {
        return nullptr;
    }
    std::shared_ptr<const nf::AudioClip> Clip(std::string_view name) override {
        // The lookup creates an empty slot for a new name, which is then filled with a silent
        // clip. Later requests for that name share the clip, and one a test has put in the map
        // beforehand is returned as it is.
        auto& clip = clips[std::string(name)];
        if (!clip)
            clip = nf::AudioClip::silent(std::string(name), 1.0);
        return clip;
    }

private:
    // Picks the id getter at compile time by which one the entry type has, so one function serves
    // owned animals, pets and caught animals. Another entry type would need its own branch, as the
    // last one assumes AnimalCatchedID.
    template <class List> static std::vector<int32_t> idsOf(const List& list) {
        std::vector<int32_t> ids;
        for (const auto& entry : list) {
            if constexpr (requires { entry->AnimalID(); })
                ids.push_back(entry->AnimalID());
            else if constexpr (requires { entry->PetID(); })
                ids.push_back(entry->PetID());
            else
                ids.push_back(entry->AnimalCatchedID());
        }
        return ids;
    }
};

// Builds a catalogue entry from the fields these tests care about; the others keep the defaults of
// Animal.
inline Animal animal(int32_t id, TagType tag, ObjectType kind, int32_t level, AssetName asset,
                     bool canMerge = true, CurrencyType currency = CurrencyType::Coin) {
    Animal a;
    a.animalId = id;
    a.animalTagType = tag;
    a.objectType = kind;
    a.animalLevel = level;
    a.assetName = asset;
    a.canMerge = canMerge;
    a.currencyType = currency;
    return a;
}

// The farm of the tests: a catalogue of chickens 1 to 3 and cows 1 to 2, a fox and a wolf, a
// husky and a unicorn, eggs, diamonds, coins, pop-ups and the barrel; the pool manager, the bus
// and a game controller with three gates. The clock is left out: tests post the day and night
// events themselves, or add a DayNightControl.
struct Farm {
    // Declared before the store and therefore destroyed after it, so the store's bare pointers to
    // templates never outlive the objects they point to.
    nf::Runtime rt{7};
    TestStore store;
    std::filesystem::path data;
    // Both pointers refer to components on objects in the runtime, so Farm does not delete them.
    // The game pointer stays null until addController is called.
    ObjectPoolManager* pools = nullptr;
    GameLogicController* game = nullptr;
    nightfold::testing::EventRecorder events; // what the test listens for on the bus

    Farm() {
        // A data folder of its own, and a new player with three hens who finished the tutorial.
        std::string pattern = (std::filesystem::temp_directory_path() / "nightfold-flow-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the string itself and creates the folder, so the name is
        // known only after the call and farms in parallel test processes get different folders.
        if (mkdtemp(pattern.data()))
            data = pattern;
        SaveObjectBinaryF::SetFolder(data);
        // From here on DataHolder asks this store for its assets. It holds only a pointer to a
        // member of Farm, which is why the destructor takes it back.
        DataHolder::SetCatalogueSource(&store);
        // The records are static and would otherwise still hold what an earlier farm left, so each
        // farm starts with new ones.
        DataHolder::playerData = std::make_shared<PlayerData>();
        DataHolder::offlineTime = std::make_shared<OfflineTime>();
        DataHolder::tutorialData = std::make_shared<TutorialData>();
        DataHolder::InstallCatalogueLookups();
        store.coin() = 50;
        store.day() = 1;
        store.house() = 1;
        store.tutorial() = 8;
        // Id 0 is the level 1 chicken in the catalogue below, so these are three equal hens.
        store.setAnimals({0, 0, 0});
        // One entry for each id that progress() and merges() read: buying chickens, merging
        // chickens and merging cows. Hen and cow merges are kept apart by the object type.
        store.archivements = {Archivement{TestStore::kBuyAchievement,
                                          "Hens",
                                          ObjectType::Chickens,
                                          ActionType::Buy,
                                          ActiveType::None,
                                          CurrencyType::Coin,
                                          {10},
                                          {1}},
                              Archivement{TestStore::kHenMerges,
                                          "Hen merges",
                                          ObjectType::Chickens,
                                          ActionType::Merge,
                                          ActiveType::None,
                                          CurrencyType::Coin,
                                          {10},
                                          {1}},
                              Archivement{TestStore::kCowMerges,
                                          "Cow merges",
                                          ObjectType::Cows,
                                          ActionType::Merge,
                                          ActiveType::None,
                                          CurrencyType::Coin,
                                          {10},
                                          {1}}};
        // Comes after the achievement list is filled, because the store answers DataHolder's
        // catalogue requests from that list.
        DataHolder::LoadNewPlayerArchivementData();
        // Ids run from 0 to 4, with levels rising within each kind. Chicken 3 and cow 2 have no
        // higher level after them, which gives tests the top of a chain for both kinds.
        store.animals = {animal(0, TagType::Chicken1, ObjectType::Chickens, 1, AssetName::Chicken_1),
                         animal(1, TagType::Chicken2, ObjectType::Chickens, 2, AssetName::Chicken_2),
                         animal(2, TagType::Chicken3, ObjectType::Chickens, 3, AssetName::Chicken_3),
                         animal(3, TagType::Cow1, ObjectType::Cows, 1, AssetName::Cow_1),
                         animal(4, TagType::Cow2, ObjectType::Cows, 2, AssetName::Cow_2)};
        for (const Animal& a : store.animals) {
            nf::Object& t = rt.createTemplate("Animal" + std::to_string(a.animalId));
            auto& c = t.addComponent<StandInAnimal>();
            c.kind = a.objectType;
            c.level = a.animalLevel;
            store.prefabs[a.assetName] = &t;
        }
        Beast fox;
        fox.beastTagType = TagType::Fox1;
        fox.beastType = BeastType::Fox1;
        fox.assetName = AssetName::Fox_1;
        // Starts as a copy of the fox, so a field set on the fox above and not changed here
        // applies to the wolf too.
        Beast wolf = fox;
        wolf.beastTagType = TagType::Wolf1;
        wolf.beastType = BeastType::Wolf1;
        wolf.assetName = AssetName::Wolf_1;
        store.beasts = {fox, wolf};
        for (AssetName n : {AssetName::Fox_1, AssetName::Wolf_1}) {
            // Both templates carry the same name; they are told apart by their asset name in the
            // map, not by this one.
            nf::Object& t = rt.createTemplate("Beast");
            t.addComponent<StandInBeast>();
            store.prefabs[n] = &t;
        }
        Pet husky;
        husky.petId = 0;
        husky.petTagType = TagType::Husky;
        husky.assetName = AssetName::Husky;
        Pet unicorn = husky;
        unicorn.petId = 1;
        unicorn.petTagType = TagType::Unicorn;
        unicorn.assetName = AssetName::Unicorn;
        store.pets = {husky, unicorn};
        rt.createTemplate("Husky").addComponent<StandInHusky>();
        // addComponent returned the component, not the object, so the template is fetched again by
        // its name.
        store.prefabs[AssetName::Husky] = rt.templates().find("Husky");
        rt.createTemplate("Unicorn").addComponent<StandInUnicorn>();
        store.prefabs[AssetName::Unicorn] = rt.templates().find("Unicorn");
        auto item = [&](ItemType type, AssetName asset, bool collectable) {
            store.items.push_back(ItemPoolInfo{type, asset, true, 1, {}});
            nf::Object& t = rt.createTemplate("Item");
            if (collectable)
                t.addComponent<StandInItem>().type = type;
            else if (type == ItemType::ProductPopUp || type == ItemType::CoinPopUp ||
                     type == ItemType::DiamondPopUp)
                t.addComponent<PopUpSpawning>();
            store.prefabs[asset] = &t;
        };
        item(ItemType::NormalEgg, AssetName::Egg, true);
        item(ItemType::EasterEgg, AssetName::EasterEgg, true);
        item(ItemType::Coin, AssetName::Coin, true);
        item(ItemType::Diamond, AssetName::Diamond, true);
        item(ItemType::Barrel, AssetName::Barrel, false);
        item(ItemType::ProductPopUp, AssetName::Product_Text, false);
        item(ItemType::CoinPopUp, AssetName::Coin_Text, false);
        item(ItemType::DiamondPopUp, AssetName::Diamond_Text, false);
        item(ItemType::ToolTip, AssetName::ToolTipUI, false);
        // A bare object, with no component to steer it.
        store.agent = &rt.createTemplate("Agent");
        store.houses = {AnimalHouse{{}, 1, 0, 2, 3, 1}, AnimalHouse{{}, 2, 100, 4, 7, 2}};

        // The event bus is created ahead of the pools and the controller, so it is already there
        // when they start their work.
        rt.createObject("Bus").addComponent<CallbackSystemHandler>();
        nf::Object& poolObject = rt.createObject("Pools");
        pools = &poolObject.addComponent<ObjectPoolManager>();
        // Made as children of the pool object, because the find calls below look for them there by
        // these names.
        for (const char* name : {"Animals", "Beasts", "Pets", "Items", "Fx", "Agents"})
            rt.createObject(name, &poolObject);
        pools->animalContainer = poolObject.find("Animals");
        pools->beastContainer = poolObject.find("Beasts");
        pools->petContainer = poolObject.find("Pets");
        pools->itemContainer = poolObject.find("Items");
        pools->fxContainer = poolObject.find("Fx");
        pools->agentContainer = poolObject.find("Agents");
        // Has to come last: by now the catalogue, the templates and the containers it works with
        // are all in place. Entries added to the store after this point were not there when the
        // pools were set up.
        pools->InitData();
    }
    ~Farm() {
        // The store goes away with this object while DataHolder's pointer is static and would be
        // left dangling.
        DataHolder::SetCatalogueSource(nullptr);
        // With an error code remove_all reports a failure there instead of throwing, and an
        // exception leaving a destructor would end the test program.
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }

    // Adds the controller with three gates and a barrel marker; it starts on the next frame.
    GameLogicController& addController() {
        // The gates and the barrel marker are filled in before returning, so they are set by the
        // time the controller starts.
        nf::Object& o = rt.createObject("GameLogicController");
        game = &o.addComponent<GameLogicController>();
        // The order counts: the first position belongs to Gate1, which is also the first entry of
        // gateList.
        const nf::Vec3 gates[] = {{7, 0, 0}, {1, 4, 0}, {1, -4, 0}};
        for (int i = 0; i < 3; ++i) {
            nf::Object& g = rt.createObject("Gate" + std::to_string(i + 1));
            g.transform().setLocalPosition(gates[i]);
            game->gateList.emplace_back(&g.addComponent<Gate>());
        }
        nf::Object& barrel = rt.createObject("BarrelPos");
        barrel.transform().setLocalPosition({-4, -3, 0});
        game->barrelPos = &barrel;
        return *game;
    }

    // Steps the runtime without adding a clock. If clockFrames has already made one, it goes on
    // posting its last event during these frames.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.step(kFrame);
    }
    // A frame in which the clock would say "day" (or "night") before the controller's late work.
    void dayFrames(int n) { clockFrames(n, EventID::OnDayMode); }
    void nightFrames(int n) { clockFrames(n, EventID::OnNightMode); }
    // Defined further down because it needs the complete ClockStandIn.
    void clockFrames(int n, EventID id);

    // Gives an empty list when the pools do not know the tag, and passes over empty handles and
    // inactive objects. The pointers belong to the pool, so use them before stepping on.
    std::vector<StandInAnimal*> activeAnimals(TagType tag) {
        std::vector<StandInAnimal*> out;
        if (AnimalPoolInfo* r = pools->GetPoolInfo(tag))
            for (const auto& h : r->itemPool)
                if (h && h->activeSelf())
                    out.push_back(h->getComponent<StandInAnimal>());
        return out;
    }
    // Each active object adds 1 and everything else 0; a type without a pool also gives 0.
    int activeItems(ItemType type) {
        int n = 0;
        if (ItemPoolInfo* r = pools->GetItemPoolInfo(type))
            for (const auto& h : r->itemPool)
                n += h && h->activeSelf();
        return n;
    }
};

// Posts the clock's per-frame event from an update, as the day/night control does.
struct ClockStandIn : nf::Cloneable<ClockStandIn> {
    // The event to post, read afresh on every update, so changing it takes effect at the next
    // frame.
    EventID mode = EventID::OnDayMode;
    void update() override { CallbackSystemExtension::PostEvent(this, mode); }
};

inline void Farm::clockFrames(int n, EventID id) {
    static const std::string name = "ClockStandIn";
    // Looked up first, so a farm has at most one clock however often this is called. A second one
    // would post its own event in the same frame, and day and night could be announced together.
    nf::Object* o = rt.find(name);
    if (!o)
        o = &rt.createObject(name);
    auto* clock = o->getComponent<ClockStandIn>();
    if (!clock)
        clock = &o->addComponent<ClockStandIn>();
    // Set before stepping, so the first of the n frames already posts the new event. The clock
    // stays in the farm afterwards: nightFrames(3) followed by frames(2) posts the night event
    // five times.
    clock->mode = id;
    frames(n);
}

} // namespace flowtest
