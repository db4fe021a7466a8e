#pragma once
// The object pools: every creature, movement agent, item, pop-up, effect and panel slot the farm
// shows more than once is created on first need and handed out again once it is free.
//
// A pooled object is in use while active in the hierarchy and free otherwise; it gives itself back
// by deactivating itself, and the pools never destroy one. Records come from the catalogue
// (InitData appends one per entry; lookups take the first record of a key, so a second InitData
// leaves its records empty). Pools only grow. The queries over what is on the farm clear and refill
// their own result lists, so a returned list is valid only until the next call of the same query.

#include "engine/core/Singleton.h"
#include "game/content/CatalogueRecords.h"
#include "game/pools/Pool.h"
#include "game/pools/PoolActors.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace nf {
class ComponentType;
}

namespace nightfold {

class ObjectPoolManager : public nf::Singleton<ObjectPoolManager> {
public:
    static ObjectPoolManager* Instance() { return instance(); }
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "ObjectPoolManager";

    // ---- set in the scene
    nf::Handle<nf::Object> animalContainer, beastContainer, petContainer, itemContainer, fxContainer,
        agentContainer;

    // ---- setting up
    void InitData();
    void AnimalPoolInnit();
    void BeastPoolInit();
    void PetPoolInit();
    void ItemPoolInit();
    void FxObjectPoolInit();

    // ---- records
    AnimalPoolInfo* GetPoolInfo(TagType type);
    BeastPoolInfo* GetBeastPoolInfoAtType(TagType type);
    PetPoolInfo* GetPetPoolInfoInfoAtType(TagType type);
    ItemPoolInfo* GetItemPoolInfo(ItemType type);
    FxPoolInfo* GetFxPoolInfo(FxType type);

    // ---- free objects (none when the key has no record or the template is missing)
    nf::Object* GetAnimalObjectPool(TagType type);
    nf::Object* GetBeastObjectPoolAtType(TagType type);
    nf::Object* GetItemObjectPool(ItemType itemType);
    nf::Object* GetFxObjectPool(FxType fxType);
    nf::Object* GetAgentObject();
    // A new pet object every time; the record keeps only the latest.
    nf::Object* GetPetObjectPoolAtType(TagType type);

    // ---- creatures
    void LoadAnimalObject(const Animal* animal, AnimalState state, nf::Vec2 startPos);
    void SpawnAnimal(const Animal* animal, nf::Vec2 startPos) {
        LoadAnimalObject(animal, AnimalState::None, startPos);
    }
    void LoadBeast(const Beast* beast, nf::Vec3 pos);
    void LoadPet(const Pet* pet, TagType type, nf::Vec2 startPos);

    // ---- panel slots: free, inactive, parented wherever they last were
    nf::Object* GetAnimalCatchedUIPrefab() { return slot(ItemType::SaveAnimalItem); }
    nf::Object* GetQuestUIPrefab() { return slot(ItemType::QuestItem); }
    nf::Object* GetArchivementUIPrefab() { return slot(ItemType::ArchivementItem); }
    nf::Object* GetAnimalUIPrefabs() { return slot(ItemType::AnimalItem); }
    nf::Object* GetPetUIPrefabs() { return slot(ItemType::PetItem); }

    // ---- items, pop-ups and effects
    void SpawnItem(ItemType itemType, int32_t itemValue, nf::Vec2 pos);
    void SpawnBarrel(nf::Vec2 pos);
    void SpawnPopUp(ItemType itemType, int32_t itemValue, nf::Vec2 pos);
    void SpawnProductPopUp(int32_t itemValue, nf::Vec2 pos, bool isProduct);
    void SpawnCoinPopUp(int32_t itemValue, nf::Vec2 pos);
    void SpawnDiamondPopUp(int32_t itemValue, nf::Vec2 pos);
    // Returned inactive; the caller activates it, which starts it afresh.
    nf::Object* SpawnFXAtFxType(FxType fxType, nf::Vec2 pos);
    // Screen-space objects (fly effects, tool-tips): parented last to the effects canvas, which the
    // farm scene draws above the HUD's and the panels' canvases, and returned inactive. Without one
    // they keep their parent.
    static constexpr const char* kScreenSpaceCanvas = "EffectsCanvas";
    nf::Object* SpawnCoinUIEffect() { return screenSpace(ItemType::CoinUIEffect); }
    nf::Object* SpawnDiamondUIEffect() { return screenSpace(ItemType::DiamondUIEffect); }
    nf::Object* SpawnToolTip() { return screenSpace(ItemType::ToolTip); }

    // ---- queries over what is on the farm
    const std::vector<AnimalPoolInfo*>& GetActiveAnimalItemFromPool();
    const std::vector<AnimalPoolInfo*>& GetMergablePoolInfo();
    const std::vector<PooledAnimal*>& GetListOfActiveNPCAnimalOnScreen();
    const std::vector<BeastPoolInfo*>& GetListOfActivePoolContainsActiveBeast();
    const std::vector<PooledBeast*>& GetListOfActiveEnemyOnScreen();
    const std::vector<ItemPoolInfo*>& GetListOfActivePoolContainsActiveItemOnScreen();
    const std::vector<CollectableItem*>& GetLisOfActiveCollectableItemOnScreen();
    UnicornActor* GetActiveUnicornPetOnScreen();
    HuskyActor* GetActiveHuskyPetOnScreen();
    RabbitActor* GetActiveRabbitPetOnScreen();

    // Calls f(PooledAnimal&) for each animal object active itself that has the animal logic, in
    // catalogue and pool order: the passes the game makes over the farm every frame, without a
    // component lookup per animal.
    template <class F> void ForEachActiveAnimal(F&& f) {
        animalPools.ForEachFilled([&](AnimalPoolInfo& record) {
            const auto& actors = animalPools.Actors(record);
            for (size_t i = 0; i < actors.size(); ++i)
                if (nf::Object* o = record.itemPool[i].get(); o && o->activeSelf())
                    if (PooledAnimal* animal = actors[i])
                        f(*animal);
        });
    }
    // Whether some animal object is active itself (what GetActiveAnimalItemFromPool would list).
    bool AnyAnimalActive() const;

    // The record lists, read by the snapshot and the tests.
    const std::vector<AnimalPoolInfo>& AnimalPools() const { return animalPools.Records(); }
    const std::vector<BeastPoolInfo>& BeastPools() const { return beastPools.Records(); }
    const std::vector<PetPoolInfo>& PetPools() const { return petPools.Records(); }
    const std::vector<ItemPoolInfo>& ItemPools() const { return itemPools.Records(); }
    const std::vector<FxPoolInfo>& FxPools() const { return fxPools.Records(); }
    const std::vector<nf::Handle<nf::Object>>& AgentPool() const { return agentPool; }

    // A number for each stay of a pooled object on the farm: a new one every time the pools place
    // or hand out the object again. 0 for an object the pools never placed.
    int64_t StayId(const nf::Object& object) const;

    static bool IsCollectableKind(ItemType type);

    // Scratch of the latest activation.
    PooledAnimal* newCharacter = nullptr;
    PooledBeast* newBeast = nullptr;
    PooledPet* newPet = nullptr;
    nf::Object* newAgent = nullptr;

protected:
    void onSingletonDestroy() override;

private:
    void ShowPopUp(ItemType pool, int32_t value, bool isProduct, nf::Vec2 pos);
    std::vector<nf::Vec2> risingPopUps_;
    template <class Records, class Record>
    nf::Object* freeObject(Records& records, Record& record, nf::Object* container, nf::Object* prefab);
    nf::Object* slot(ItemType type);
    nf::Object* screenSpace(ItemType type);
    nf::Object* createFrom(nf::Object* prefab, nf::Object* container);
    void markStay(const nf::Object& object);

    nf::Handle<nf::Object> canvas;
    Pool<AnimalPoolInfo, &AnimalPoolInfo::animalTagType, PooledAnimal> animalPools;
    Pool<BeastPoolInfo, &BeastPoolInfo::beastTagType> beastPools;
    Pool<PetPoolInfo, &PetPoolInfo::petTagType> petPools;
    Pool<ItemPoolInfo, &ItemPoolInfo::itemType> itemPools;
    Pool<FxPoolInfo, &FxPoolInfo::fxType> fxPools;
    std::vector<nf::Handle<nf::Object>> agentPool;
    FreeList agentFree;

    std::vector<AnimalPoolInfo*> activeAnimalPoolList, activeAnimalMergeablePoolList;
    std::vector<PooledAnimal*> activeNPCAnimalList;
    std::vector<BeastPoolInfo*> activeBeastPoolList;
    std::vector<PooledBeast*> activeNPCEnemyList;
    std::vector<CollectableItem*> collectableActiveItemList;
    std::vector<ItemPoolInfo*> activeItemPool;

    std::unordered_map<uint64_t, int64_t> stays_;
    int64_t nextStay_ = 1;
};

// The shortcuts through which the rest of the game reaches the pools. The calling component comes
// first and is ignored; with no pool manager they do nothing and return none (or an empty list).
struct ObjecPoolManagerExtension {
    using C = const nf::Component*;
    static void InitPoolData(C);
    static void LoadAnimalObject(C, const Animal* animal, AnimalState state, nf::Vec2 startPos);
    static void LoadBeast(C, const Beast* beast, nf::Vec3 pos);
    static void LoadPet(C, const Pet* pet, TagType type, nf::Vec2 startPos);
    static nf::Object* GetAnimalCatchedUIPrefab(C);
    static nf::Object* GetQuestUIPrefab(C);
    static nf::Object* GetArchivementUIPrefab(C);
    static nf::Object* GetAnimalUIPrefabs(C);
    static nf::Object* GetPetUIPrefabs(C);
    static void SpawnItem(C, ItemType itemType, int32_t itemValue, nf::Vec2 pos);
    static void SpawnBarrel(C, nf::Vec2 pos);
    static void SpawnPopUpAtItemType(C, ItemType itemType, int32_t itemValue, nf::Vec2 pos);
    static nf::Object* SpawnFXAtFxType(C, FxType fxType, nf::Vec2 pos);
    static nf::Object* SpawnCoinUIEffectAtCurrencyType(C);
    static nf::Object* SpawnDiamondUIEffectAtCurrencyType(C);
    static nf::Object* SpawnToolTip(C);
    static AnimalPoolInfo* GetMergeablePoolInfo(C);
    static const std::vector<AnimalPoolInfo*>& GetActiveAnimalItemFromPool(C);
    static const std::vector<PooledAnimal*>& GetListOfActiveAnimalOnScreen(C);
    static const std::vector<PooledBeast*>& GetListOfActiveEnemyOnScreen(C);
    static const std::vector<CollectableItem*>& GetListOfActiveCollectableItemOnScreen(C);
    static UnicornActor* GetActiveUnicornPetOnScreen(C);
    static HuskyActor* GetActiveHuskyPetOnScreen(C);
    static RabbitActor* GetActiveRabbitPetOnScreen(C);
    static bool IsNormalEggActiveOnScreen(C);
};

} // namespace nightfold
