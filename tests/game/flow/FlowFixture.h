#pragma once
// A small farm for driving the flow frame by frame: an in-memory store with a tiny catalogue, and
// stand-in creatures and items that do just what the pools and the controller ask of them.

#include "engine/audio/AudioClip.h"
#include "engine/core/Runtime.h"
#include "game/flow/FarmStore.h"
#include "game/flow/GameLogicController.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/pools/PopUpSpawning.h"
#include "game/services/CallbackSystemHandler.h"

#include <map>
#include <string>
#include <vector>

namespace flowtest {

using namespace nightfold;
constexpr double kFrame = 1.0 / 60.0;

struct StandInAnimal : nf::Cloneable<StandInAnimal>, PooledAnimal {
    ObjectType kind = ObjectType::Chickens;
    int32_t level = 1;
    AnimalState state = AnimalState::Initial;
    bool sleeping = false, onTarget = false;
    int setups = 0;
    nf::Vec2 startPos{};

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
        state = s;
        object().setActive(false);
    }
    bool IsOnTarget() const override { return onTarget; }
    ObjectType AnimalObjectType() const override { return kind; }
    int32_t AnimalLevel() const override { return level; }
    AnimalState CurrentState() const override { return state; }
};

struct StandInBeast : nf::Cloneable<StandInBeast>, PooledBeast {
    AnimalState state = AnimalState::Walk;
    nf::Vec3 enteredAt{};
    double enteredTime = -1;
    void SetupBeastData(nf::Object*, AnimalState, float, int32_t, int32_t, nf::Vec3 pos) override {
        state = AnimalState::Walk; // comes in to hunt
        enteredAt = pos;
        enteredTime = time().time();
    }
    AnimalState CurrentState() const override { return state; }
    int32_t CurrentHp() const override { return 1; }
    int32_t CarriedCount() const override { return 0; }
};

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

struct StandInUnicorn : nf::Cloneable<StandInUnicorn>, PooledPet, UnicornActor {
    int activations = 0;
    std::vector<double> times;
    void SetUpNewPet(int32_t, nf::Object*, float, AnimalState, nf::Vec2) override {}
    AnimalState CurrentState() const override { return AnimalState::Idle; }
    void SetActiveStateForUnicorn() override {
        ++activations;
        times.push_back(time().time());
    }
};

struct StandInItem : nf::Cloneable<StandInItem>, CollectableItem {
    ItemType type = ItemType::NormalEgg;
    bool collected = true;
    int32_t value = 0;
    bool IsCollected() const override { return collected; }
    void SetIsCollected(bool c) override { collected = c; }
    int32_t ItemValue() const override { return value; }
    void SetItemValue(int32_t v) override { value = v; }
    ItemType GetItemType() const override { return type; }
};

class TestStore : public FarmStore {
public:
    // ---- player state, open for the tests
    int32_t coin = 50, day = 1, house = 1, egg = 0, tutorial = 8;
    std::vector<int32_t> animalIds{0, 0, 0};
    std::vector<int32_t> petIds;
    std::vector<int32_t> catched;
    std::optional<std::string> logout;
    std::vector<std::string> logoutWrites;
    int saves = 0, loads = 0;
    std::vector<std::vector<int32_t>> savedAnimals;
    std::map<int32_t, int32_t> archivementProgress;
    int merges = 0;

    // ---- catalogue
    std::vector<Animal> animals;
    std::vector<Beast> beasts;
    std::vector<Pet> pets;
    std::vector<ItemPoolInfo> items;
    std::vector<FxPoolInfo> fxs;
    std::vector<AnimalHouse> houses;
    std::vector<RewardNewDay> rewards;
    std::vector<BeastChallenge> challenges;
    std::vector<SoundAudioClipData> sounds;
    std::vector<MusicAudioClipData> music;
    std::map<AssetName, nf::Object*> prefabs;
    nf::Object* agent = nullptr;

    void LoadPlayerData() override { ++loads; }
    void SaveDataPlayer() override {
        ++saves;
        savedAnimals.push_back(animalIds);
    }
    int32_t LoadPlayerHouseLevel() const override { return house; }
    int32_t LoadPlayerDayCounting() const override { return day; }
    void AddPlayerDayCounting(int32_t d) override { day += d; }
    void AddPlayerCoin(int32_t c) override { coin += c; }
    int32_t LoadPlayerEgg() const override { return egg; }
    std::vector<int32_t> LoadPlayerAnimalIds() const override { return animalIds; }
    void ClearPlayerAnimals() override { animalIds.clear(); }
    void AddPlayerAnimal(const Animal& a, int count) override {
        for (int i = 0; i < count; ++i)
            animalIds.push_back(a.animalId);
    }
    std::vector<int32_t> LoadPlayerPetIds() const override { return petIds; }
    void AddPlayerPet(const Pet& p) override { petIds.push_back(p.petId); }
    void AddPlayerAnimalCatched(const Animal& a) override { catched.push_back(a.animalId); }
    size_t LoadPlayerAnimalCatchedCount() const override { return catched.size(); }
    std::optional<std::string> LoadPlayerLogOutTime() const override { return logout; }
    void SavePlayerLogoutTime(const std::string& t) override {
        logout = t;
        logoutWrites.push_back(t);
    }
    int32_t LoadPlayerTutorialIndex() const override { return tutorial; }
    void SavePlayerTutorialIndex(int32_t i) override { tutorial = i; }
    int32_t ArchivementProgressAtId(int32_t id) const override {
        auto it = archivementProgress.find(id);
        return it == archivementProgress.end() ? 0 : it->second;
    }
    void AddPlayerQuestValueAtType(ObjectType, ActionType a, int32_t) override {
        if (a == ActionType::Merge)
            ++merges;
    }
    void AddPlayerArchivementValueAtType(ObjectType, ActionType, int32_t) override {}

    const std::vector<Animal>& AnimalList() const override { return animals; }
    const std::vector<Beast>& BeastList() const override { return beasts; }
    const std::vector<Pet>& PetList() const override { return pets; }
    const std::vector<ItemPoolInfo>& ItemPoolList() const override { return items; }
    const std::vector<FxPoolInfo>& FxPoolList() const override { return fxs; }
    const std::vector<AnimalHouse>& HouseList() const override { return houses; }
    const std::vector<RewardNewDay>& RewardNewDayList() const override { return rewards; }
    const std::vector<BeastChallenge>& BeastChallengeList() const override { return challenges; }
    const std::vector<SoundAudioClipData>& SoundList() const override { return sounds; }
    const std::vector<MusicAudioClipData>& MusicList() const override { return music; }
    nf::Object* GetCharacterPrefabAtAssetName(AssetName n) override {
        auto it = prefabs.find(n);
        return it == prefabs.end() ? nullptr : it->second;
    }
    nf::Object* GetItemPrefabAtAssetName(AssetName n) override { return GetCharacterPrefabAtAssetName(n); }
    nf::Object* GetAgenPrefab() override { return agent; }
    std::map<std::string, std::shared_ptr<const nf::AudioClip>> clips;
    std::shared_ptr<const nf::AudioClip> GetClip(const ClipRef& c) override {
        auto& clip = clips[c.name];
        if (!clip)
            clip = nf::AudioClip::silent(c.name, 1.0);
        return clip;
    }
};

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
    nf::Runtime rt{7};
    TestStore store;
    ObjectPoolManager* pools = nullptr;
    GameLogicController* game = nullptr;
    std::vector<std::pair<EventID, int>> posted; // events seen by the recorder, with an int payload

    Farm() {
        FarmStore::SetCurrent(&store);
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
        Beast wolf = fox;
        wolf.beastTagType = TagType::Wolf1;
        wolf.beastType = BeastType::Wolf1;
        wolf.assetName = AssetName::Wolf_1;
        store.beasts = {fox, wolf};
        for (AssetName n : {AssetName::Fox_1, AssetName::Wolf_1}) {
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
        store.agent = &rt.createTemplate("Agent");
        store.houses = {AnimalHouse{{}, 1, 0, 2, 3, 1}, AnimalHouse{{}, 2, 100, 4, 7, 2}};

        rt.createObject("Bus").addComponent<CallbackSystemHandler>();
        nf::Object& poolObject = rt.createObject("Pools");
        pools = &poolObject.addComponent<ObjectPoolManager>();
        for (const char* name : {"Animals", "Beasts", "Pets", "Items", "Fx", "Agents"})
            rt.createObject(name, &poolObject);
        pools->animalContainer = poolObject.find("Animals");
        pools->beastContainer = poolObject.find("Beasts");
        pools->petContainer = poolObject.find("Pets");
        pools->itemContainer = poolObject.find("Items");
        pools->fxContainer = poolObject.find("Fx");
        pools->agentContainer = poolObject.find("Agents");
        pools->InitData();
    }
    ~Farm() { FarmStore::SetCurrent(nullptr); }

    // Adds the controller with three gates and a barrel marker; it starts on the next frame.
    GameLogicController& addController() {
        nf::Object& o = rt.createObject("GameLogicController");
        game = &o.addComponent<GameLogicController>();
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

    void record(EventID id) {
        CallbackSystemExtension::RegisterEvent(nullptr, id,
                                               Listener{this, int(id), [this, id](const Payload& p) {
                                                            posted.emplace_back(id, payloadAs<int>(p, -1));
                                                        }});
    }
    int count(EventID id) const {
        int n = 0;
        for (const auto& e : posted)
            n += e.first == id;
        return n;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.step(kFrame);
    }
    // A frame in which the clock would say "day" (or "night") before the controller's late work.
    void dayFrames(int n) { clockFrames(n, EventID::OnDayMode); }
    void nightFrames(int n) { clockFrames(n, EventID::OnNightMode); }
    void clockFrames(int n, EventID id);

    std::vector<StandInAnimal*> activeAnimals(TagType tag) {
        std::vector<StandInAnimal*> out;
        if (AnimalPoolInfo* r = pools->GetPoolInfo(tag))
            for (const auto& h : r->itemPool)
                if (h && h->activeSelf())
                    out.push_back(h->getComponent<StandInAnimal>());
        return out;
    }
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
    EventID mode = EventID::OnDayMode;
    void update() override { CallbackSystemExtension::PostEvent(this, mode); }
};

inline void Farm::clockFrames(int n, EventID id) {
    static const std::string name = "ClockStandIn";
    nf::Object* o = rt.find(name);
    if (!o)
        o = &rt.createObject(name);
    auto* clock = o->getComponent<ClockStandIn>();
    if (!clock)
        clock = &o->addComponent<ClockStandIn>();
    clock->mode = id;
    frames(n);
}

} // namespace flowtest
