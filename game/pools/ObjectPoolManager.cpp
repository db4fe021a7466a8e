/*
 * Supplies the farm's creatures, items, pop-ups, effects and agents from pools, so that objects
 * switched off can be used again. InitData has to run first, since it turns the catalogues into
 * the records by which later calls find their pool. LoadAnimalObject shows the usual path: take a
 * free object or have createFrom make one, place it and set it up, then switch it on. The queries
 * walk the records for active objects and return lists held by the manager, which the next call of
 * the same query refills. The shortcuts at the end forward to the single instance.
 */
#include "game/pools/ObjectPoolManager.h"

#include "engine/core/ComponentRegistry.h"
#include "game/data/DataHolder.h"
#include "game/pools/PopUpPlacement.h"
#include "game/pools/PopUpSpawning.h"

namespace nightfold {

void ObjectPoolManager::describe(nf::ComponentType& type) {
    type.field("animalContainer", &ObjectPoolManager::animalContainer);
    type.field("beastContainer", &ObjectPoolManager::beastContainer);
    type.field("petContainer", &ObjectPoolManager::petContainer);
    type.field("itemContainer", &ObjectPoolManager::itemContainer);
    type.field("fxContainer", &ObjectPoolManager::fxContainer);
    type.field("agentContainer", &ObjectPoolManager::agentContainer);
}

void ObjectPoolManager::onSingletonDestroy() {
    stays_.clear();
}

// ---- setting up

void ObjectPoolManager::InitData() {
    AnimalPoolInnit();
    BeastPoolInit();
    PetPoolInit();
    ItemPoolInit();
    FxObjectPoolInit();
}

namespace {
// The catalogue list of an asset, or an empty one while the asset cannot be read.
template <class Asset> const auto& entriesOf(const std::shared_ptr<Asset>& asset) {
    // Static, because the function returns a reference: the empty list has to outlive the call. In
    // the other case the reference points into the asset, so the caller must keep its shared
    // pointer while it reads the list, as the init methods do with their local catalogue.
    static const std::remove_cvref_t<decltype(asset->list())> none;
    return asset ? asset->list() : none;
}
} // namespace

void ObjectPoolManager::AnimalPoolInnit() {
    auto catalogue = DataHolder::GetAnimalFromAnimalPoolData();
    animalPools.Init(entriesOf(catalogue), [&](const Animal& a) {
        AnimalPoolInfo record;
        record.animalTagType = a.animalTagType;
        record.assetName = a.assetName;
        record.canMerge = a.canMerge;
        record.container = animalContainer;
        record.canExpand = true;
        record.amountToPool = 1;
        return record;
    });
}

void ObjectPoolManager::BeastPoolInit() {
    auto catalogue = DataHolder::GetBeastFromBeastPoolData();
    beastPools.Init(entriesOf(catalogue), [&](const Beast& b) {
        BeastPoolInfo record;
        record.beastTagType = b.beastTagType;
        record.assetName = b.assetName;
        record.container = beastContainer;
        return record;
    });
}

void ObjectPoolManager::PetPoolInit() {
    auto catalogue = DataHolder::GetPetFromPetPoolData();
    petPools.Init(entriesOf(catalogue), [&](const Pet& p) {
        PetPoolInfo record;
        record.petTagType = p.petTagType;
        record.assetName = p.assetName;
        record.container = petContainer;
        return record;
    });
}

void ObjectPoolManager::ItemPoolInit() {
    auto catalogue = DataHolder::GetItemFromItemPoolData();
    // Unlike the creature records, item and effect records are given no container here.
    // GetItemObjectPool and GetFxObjectPool pass itemContainer and fxContainer themselves.
    itemPools.Init(entriesOf(catalogue), [](const ItemPoolInfo& entry) {
        ItemPoolInfo record;
        record.itemType = entry.itemType;
        record.assetName = entry.assetName;
        return record;
    });
}

void ObjectPoolManager::FxObjectPoolInit() {
    auto catalogue = DataHolder::GetFxPoolData();
    fxPools.Init(entriesOf(catalogue), [](const FxPoolInfo& entry) {
        FxPoolInfo record;
        record.fxType = entry.fxType;
        record.assetName = entry.assetName;
        return record;
    });
}

// ---- records

namespace {
// Looks at the object's own switch and ignores its parents, so an animal under a hidden container
// still counts as active here. An empty handle or a destroyed object counts as inactive.
bool activeSelf(const nf::Handle<nf::Object>& handle) {
    nf::Object* o = handle.get();
    return o && !o->isDestroyed() && o->activeSelf();
}

// Stricter than activeSelf: the object and all its parents must be switched on. The two differ for
// an object that is on while its container is off.
bool activeInHierarchy(const nf::Handle<nf::Object>& handle) {
    nf::Object* o = handle.get();
    return o && !o->isDestroyed() && o->activeInHierarchy();
}

void place(nf::Object& object, nf::Vec3 pos) {
    object.transform().setPosition(pos);
}
} // namespace

AnimalPoolInfo* ObjectPoolManager::GetPoolInfo(TagType type) {
    return animalPools.Find(type);
}
BeastPoolInfo* ObjectPoolManager::GetBeastPoolInfoAtType(TagType type) {
    return beastPools.Find(type);
}
PetPoolInfo* ObjectPoolManager::GetPetPoolInfoInfoAtType(TagType type) {
    return petPools.Find(type);
}
ItemPoolInfo* ObjectPoolManager::GetItemPoolInfo(ItemType type) {
    return itemPools.Find(type);
}
FxPoolInfo* ObjectPoolManager::GetFxPoolInfo(FxType type) {
    return fxPools.Find(type);
}

// ---- free objects

nf::Object* ObjectPoolManager::createFrom(nf::Object* prefab, nf::Object* container) {
    // A missing prefab gives null, which the callers pass on or treat as nothing to show.
    if (!prefab)
        return nullptr;
    nf::Object& made = runtime().instantiate(*prefab, container);
    // The container's world rotation is copied into the new object's local rotation, on top of
    // what it inherits as a child. For a container that is not turned this changes nothing.
    if (container)
        made.transform().setLocalRotation(container->transform().rotation());
    // A new object starts switched off, because free means inactive to the pools and because the
    // callers place it and set it up before it is seen.
    made.setActive(false);
    return &made;
}

// Shared by the animal, beast, item and effect pools. The records are handed createFrom as the way
// to make an object, so new ones from these pools start with the same parent, rotation and
// inactive state. The prefab is looked up by the caller beforehand, even when a free object would
// do.
template <class Records, class Record>
nf::Object* ObjectPoolManager::freeObject(Records& records, Record& record, nf::Object* container,
                                          nf::Object* prefab) {
    return records.TakeFree(record, container, prefab,
                            [this](nf::Object* p, nf::Object* c) { return createFrom(p, c); });
}

nf::Object* ObjectPoolManager::GetAnimalObjectPool(TagType type) {
    AnimalPoolInfo* record = GetPoolInfo(type);
    if (!record)
        return nullptr;
    return freeObject(animalPools, *record, record->container.get(),
                      DataHolder::GetCharacterPrefabAtAssetName(record->assetName));
}

nf::Object* ObjectPoolManager::GetBeastObjectPoolAtType(TagType type) {
    BeastPoolInfo* record = GetBeastPoolInfoAtType(type);
    if (!record)
        return nullptr;
    return freeObject(beastPools, *record, record->container.get(),
                      DataHolder::GetCharacterPrefabAtAssetName(record->assetName));
}

nf::Object* ObjectPoolManager::GetItemObjectPool(ItemType itemType) {
    ItemPoolInfo* record = GetItemPoolInfo(itemType);
    if (!record)
        return nullptr;
    return freeObject(itemPools, *record, itemContainer.get(),
                      DataHolder::GetItemPrefabAtAssetName(record->assetName));
}

nf::Object* ObjectPoolManager::GetFxObjectPool(FxType fxType) {
    FxPoolInfo* record = GetFxPoolInfo(fxType);
    if (!record)
        return nullptr;
    return freeObject(fxPools, *record, fxContainer.get(),
                      DataHolder::GetItemPrefabAtAssetName(record->assetName));
}

// Returns the first agent that is not active in the hierarchy, or makes one and appends it to
// agentPool, where agentFree picks it up on its next call. Taking an agent does not reserve it:
// until it is switched on, a second call can return the same one. The Load methods therefore have
// to activate the agent they took before another is asked for.
nf::Object* ObjectPoolManager::GetAgentObject() {
    if (nf::Object* free = agentFree.First(agentPool))
        return free;
    nf::Object* made = createFrom(DataHolder::GetAgenPrefab(), agentContainer.get());
    if (made)
        agentPool.emplace_back(made);
    return made;
}

// Makes a new pet on each call instead of looking for a free one. The record holds a single
// handle, so it refers to the latest pet, and that is the one the active-pet queries look at.
nf::Object* ObjectPoolManager::GetPetObjectPoolAtType(TagType type) {
    PetPoolInfo* record = GetPetPoolInfoInfoAtType(type);
    if (!record)
        return nullptr;
    nf::Object* made =
        createFrom(DataHolder::GetCharacterPrefabAtAssetName(record->assetName), petContainer.get());
    if (made)
        record->itemPool = nf::Handle<nf::Object>(made); // an earlier pet stays in the scene as it is
    return made;
}

nf::Object* ObjectPoolManager::slot(ItemType type) {
    nf::Object* o = GetItemObjectPool(type);
    // An object can be free merely because its parent is hidden while its own switch is still on.
    // Switching it off here keeps it from appearing by itself once the parent is shown; the caller
    // switches it on when it is filled in.
    if (o)
        o->setActive(false);
    return o;
}

// ---- creatures

void ObjectPoolManager::LoadAnimalObject(const Animal* animal, AnimalState state, nf::Vec2 startPos) {
    if (!animal)
        return;
    nf::Object* object = GetAnimalObjectPool(animal->animalTagType);
    if (!object)
        return; // the agent is not even taken
    nf::Object* agent = GetAgentObject();
    const nf::Vec3 at{startPos.x, startPos.y, 0};
    if (agent)
        place(*agent, at);
    place(*object, at);
    newAgent = agent;
    newCharacter = object->getComponent<PooledAnimal>();
    // Setup comes before activation, so that code run when the object is switched on finds this
    // animal's data and not what a reused object kept from its previous life.
    if (newCharacter)
        newCharacter->SetupCharacterData(animal->spawnItemType, agent, state, false, animal->extraItem,
                                         animal->timeItemSpawn, animal->timeAnimalSpawn, startPos);
    // The stay number is renewed before the object is switched on, so anyone who asks for it from
    // then on gets the number of this stay.
    markStay(*object);
    object->setActive(true);
    if (agent)
        agent->setActive(true);
}

// Follows the same order as LoadAnimalObject, with the whole of pos used for both objects, depth
// included, where animals are put at depth 0.
void ObjectPoolManager::LoadBeast(const Beast* beast, nf::Vec3 pos) {
    if (!beast)
        return;
    nf::Object* object = GetBeastObjectPoolAtType(beast->beastTagType);
    if (!object)
        return;
    nf::Object* agent = GetAgentObject();
    if (agent)
        place(*agent, pos);
    place(*object, pos);
    newAgent = agent;
    newBeast = object->getComponent<PooledBeast>();
    if (newBeast)
        newBeast->SetupBeastData(agent, AnimalState::None, beast->moveSpeed, beast->beastHP,
                                 beast->countAnimal, pos);
    markStay(*object);
    object->setActive(true);
    if (agent)
        agent->setActive(true);
}

// The type chooses the pool while the pet record supplies the id and speed, so the caller has to
// pass a matching pair. Nothing here switches off a pet that is already out.
void ObjectPoolManager::LoadPet(const Pet* pet, TagType type, nf::Vec2 startPos) {
    if (!pet)
        return;
    nf::Object* object = GetPetObjectPoolAtType(type);
    if (!object)
        return;
    nf::Object* agent = GetAgentObject();
    object->setParent(petContainer.get(), false);
    if (agent)
        place(*agent, {startPos.x, startPos.y, 0});
    newAgent = agent;
    newPet = object->getComponent<PooledPet>();
    // Only the agent has been placed so far. A pet with its logic receives startPos through its
    // setup.
    if (newPet)
        newPet->SetUpNewPet(pet->petId, agent, pet->moveSpeed, AnimalState::None, startPos);
    else
        place(*object, {startPos.x, startPos.y, 0}); // a pet without its logic still shows where it came
    markStay(*object);
    object->setActive(true);
    if (agent)
        agent->setActive(true);
}

// ---- items, pop-ups, effects

void ObjectPoolManager::SpawnItem(ItemType itemType, int32_t itemValue, nf::Vec2 pos) {
    nf::Object* object = GetItemObjectPool(itemType);
    if (!object)
        return;
    if (auto* item = object->getComponent<CollectableItem>()) {
        // A reused item can still carry the collected mark from its last pick-up. Left set, it
        // would keep the item out of GetLisOfActiveCollectableItemOnScreen although it lies on the
        // farm.
        item->SetIsCollected(false);
        item->SetItemValue(itemValue);
    }
    place(*object, {pos.x, pos.y, 0});
    object->transform().setRotation(0);
    markStay(*object);
    object->setActive(true);
}

// The barrel comes from the item pools but has no value or collected mark to reset. It becomes
// free again when BarrelReward switches itself off after its panel closes.
void ObjectPoolManager::SpawnBarrel(nf::Vec2 pos) {
    nf::Object* object = GetItemObjectPool(ItemType::Barrel);
    if (!object)
        return;
    place(*object, {pos.x, pos.y, 0});
    object->transform().setLocalRotation(0);
    markStay(*object);
    object->setActive(true);
}

void ObjectPoolManager::SpawnPopUp(ItemType itemType, int32_t itemValue, nf::Vec2 pos) {
    // Maps what was gained to one of three pop-up pools. Kinds not listed, such as Barrel, show
    // nothing.
    switch (itemType) {
    case ItemType::NormalEgg:
    case ItemType::Milk:
    case ItemType::Wool:
        SpawnProductPopUp(itemValue, pos, true);
        break;
    // For example, a Milkbox with itemValue 2 shows 20, while Milk with the same value shows 2.
    // Only the number shown is multiplied here.
    case ItemType::EasterEgg:
    case ItemType::GoldenWool:
    case ItemType::Milkbox:
        // The rare products are worth ten of their kind.
        SpawnProductPopUp(itemValue * 10, pos, true);
        break;
    case ItemType::Coin:
        SpawnCoinPopUp(itemValue, pos);
        break;
    case ItemType::Diamond:
        SpawnDiamondPopUp(itemValue, pos);
        break;
    // Damage numbers borrow the product pop-up pool; the false flag is what tells PopUpSpawning
    // that this is not a product.
    case ItemType::DamagePopUp:
        SpawnProductPopUp(itemValue, pos, false);
        break;
    default:
        break;
    }
}

// Placed clear of the HUD and of the pop-ups still rising, so each can be read.
void ObjectPoolManager::ShowPopUp(ItemType pool, int32_t value, bool isProduct, nf::Vec2 pos) {
    // All three pop-up pools are searched, since a coin pop-up can cover a product pop-up as
    // easily as one of its own kind. The positions are gathered before the new object is taken, so
    // it is not counted as an obstacle to itself.
    risingPopUps_.clear();
    for (ItemType type : {ItemType::ProductPopUp, ItemType::CoinPopUp, ItemType::DiamondPopUp})
        if (const ItemPoolInfo* record = GetItemPoolInfo(type))
            for (const auto& h : record->itemPool)
                if (const nf::Object* o = h.get(); o && o->activeSelf())
                    // Where its picture is now: the rising child, or the pop-up itself.
                    risingPopUps_.push_back(
                        (o->childCount() > 0 ? o->child(0) : *o).transform().position().xy());
    nf::Object* object = GetItemObjectPool(pool);
    if (!object)
        return;
    // The value is set while the pop-up is still switched off, so it does not appear with the
    // number of its last use.
    if (auto* popUp = object->getComponent<PopUpSpawning>())
        popUp->Setup(value, isProduct);
    const nf::Vec2 at = PopUpPlacement::Place(pos, risingPopUps_);
    object->transform().setPosition({at.x, at.y, 0});
    object->transform().setRotation(0);
    object->setActive(true);
}

void ObjectPoolManager::SpawnProductPopUp(int32_t itemValue, nf::Vec2 pos, bool isProduct) {
    ShowPopUp(ItemType::ProductPopUp, itemValue, isProduct, pos);
}
// Coins and diamonds pass true for isProduct as well; among the pop-ups shown here, damage alone
// passes false.
void ObjectPoolManager::SpawnCoinPopUp(int32_t itemValue, nf::Vec2 pos) {
    ShowPopUp(ItemType::CoinPopUp, itemValue, true, pos);
}
void ObjectPoolManager::SpawnDiamondPopUp(int32_t itemValue, nf::Vec2 pos) {
    ShowPopUp(ItemType::DiamondPopUp, itemValue, true, pos);
}

// Returns the effect placed and unturned but switched off, so the caller must activate it to make
// it play. Null means that the kind has no record or no object could be made.
nf::Object* ObjectPoolManager::SpawnFXAtFxType(FxType fxType, nf::Vec2 pos) {
    nf::Object* object = GetFxObjectPool(fxType);
    if (!object)
        return nullptr;
    object->setActive(false);
    object->transform().setPosition({pos.x, pos.y, 0});
    object->transform().setRotation(0);
    return object;
}

// Prepares a pooled object for display on the screen canvas and returns it switched off, for the
// caller to fill in and show. The canvas is searched for by name only while the handle is empty.
// If there is none, the object keeps the parent it has.
nf::Object* ObjectPoolManager::screenSpace(ItemType type) {
    if (!canvas)
        canvas = nf::Handle<nf::Object>(runtime().find(kScreenSpaceCanvas));
    nf::Object* object = GetItemObjectPool(type);
    if (!object)
        return nullptr;
    if (nf::Object* c = canvas.get()) {
        object->setParent(c, false);
        object->setAsLastSibling(); // above what the canvas shows already
    }
    object->setActive(false);
    return object;
}

// ---- queries

const std::vector<AnimalPoolInfo*>& ObjectPoolManager::GetActiveAnimalItemFromPool() {
    activeAnimalPoolList.clear();
    animalPools.ForEachFilled([&](AnimalPoolInfo& record) {
        for (const auto& handle : record.itemPool)
            if (activeSelf(handle))
                activeAnimalPoolList.push_back(&record);
    });
    return activeAnimalPoolList;
}

// ForEachFilled is given no way to stop early, so once an animal is found the test of any skips
// the remaining state checks. Unlike the list queries this touches no shared list.
bool ObjectPoolManager::AnyAnimalActive() const {
    bool any = false;
    animalPools.ForEachFilled([&](const AnimalPoolInfo& record) {
        for (const auto& handle : record.itemPool)
            if (!any && activeSelf(handle))
                any = true;
    });
    return any;
}

// The first record, in catalogue order, that may merge and has more than four animals on the farm.
// Counting stops at five, so a crowded farm costs no more than a small one.
const std::vector<AnimalPoolInfo*>& ObjectPoolManager::GetMergablePoolInfo() {
    activeAnimalMergeablePoolList.clear();
    animalPools.ForEachFilled([&](AnimalPoolInfo& record) {
        // The walk goes on through the remaining records after a match, so the check for a filled
        // list makes them return at once. That keeps the result to one record at most.
        if (!record.canMerge || !activeAnimalMergeablePoolList.empty())
            return;
        // With four animals out, active ends at 4 and the record is passed over; the fifth raises
        // it to 5, which is above 4, and ends the count. The threshold has to agree with
        // MergeCheck::countMerge, which is 5.
        int active = 0;
        for (const auto& handle : record.itemPool)
            if (activeSelf(handle) && ++active > 4)
                break;
        if (active > 4)
            activeAnimalMergeablePoolList.push_back(&record);
    });
    return activeAnimalMergeablePoolList;
}

// Counts an animal only if its parents are switched on too, and leaves out those that report
// IsOnTarget, so this list can be shorter than the one from GetActiveAnimalItemFromPool.
const std::vector<PooledAnimal*>& ObjectPoolManager::GetListOfActiveNPCAnimalOnScreen() {
    activeNPCAnimalList.clear();
    animalPools.ForEachFilled([&](AnimalPoolInfo& record) {
        for (const auto& handle : record.itemPool)
            if (activeInHierarchy(handle))
                if (auto* animal = handle->getComponent<PooledAnimal>(); animal && !animal->IsOnTarget())
                    activeNPCAnimalList.push_back(animal);
    });
    return activeNPCAnimalList;
}

// The break after the first active beast lists each record once, however many of its beasts are
// out.
const std::vector<BeastPoolInfo*>& ObjectPoolManager::GetListOfActivePoolContainsActiveBeast() {
    activeBeastPoolList.clear();
    beastPools.ForEachFilled([&](BeastPoolInfo& record) {
        for (const auto& handle : record.itemPool)
            if (activeSelf(handle)) {
                activeBeastPoolList.push_back(&record);
                break;
            }
    });
    return activeBeastPoolList;
}

// Of the active beasts, only those in the Walk or MoveCatch state are returned; a beast in another
// state is left out even though it is still on the farm. The call also refills
// activeBeastPoolList, so a reference to that list held by a caller changes under it.
const std::vector<PooledBeast*>& ObjectPoolManager::GetListOfActiveEnemyOnScreen() {
    activeNPCEnemyList.clear();
    for (BeastPoolInfo* record : GetListOfActivePoolContainsActiveBeast())
        for (const auto& handle : record->itemPool)
            if (activeSelf(handle))
                if (auto* beast = handle->getComponent<PooledBeast>()) {
                    const AnimalState s = beast->CurrentState();
                    if (s == AnimalState::Walk || s == AnimalState::MoveCatch)
                        activeNPCEnemyList.push_back(beast);
                }
    return activeNPCEnemyList;
}

// The item pools also hold barrels, pop-ups and screen objects. This list separates what can be
// picked up from those, so a new collectable kind has to be added here before the queries below
// will find it.
bool ObjectPoolManager::IsCollectableKind(ItemType type) {
    switch (type) {
    case ItemType::NormalEgg:
    case ItemType::EasterEgg:
    case ItemType::Milk:
    case ItemType::Wool:
    case ItemType::Coin:
    case ItemType::Diamond:
    case ItemType::GoldenWool:
    case ItemType::Milkbox:
        return true;
    default:
        return false;
    }
}

const std::vector<ItemPoolInfo*>& ObjectPoolManager::GetListOfActivePoolContainsActiveItemOnScreen() {
    activeItemPool.clear();
    itemPools.ForEachFilled([&](ItemPoolInfo& record) {
        if (!IsCollectableKind(record.itemType))
            return;
        for (const auto& handle : record.itemPool)
            if (activeSelf(handle)) {
                activeItemPool.push_back(&record);
                break;
            }
    });
    return activeItemPool;
}

// Works in two steps: the pool query keeps the collectable kinds with at least one item switched
// on, then each item is checked for visible parents and for not being collected yet. An item whose
// collected mark is set is therefore not offered again while it is still active.
const std::vector<CollectableItem*>& ObjectPoolManager::GetLisOfActiveCollectableItemOnScreen() {
    collectableActiveItemList.clear();
    for (ItemPoolInfo* record : GetListOfActivePoolContainsActiveItemOnScreen())
        for (const auto& handle : record->itemPool)
            if (activeInHierarchy(handle))
                if (auto* item = handle->getComponent<CollectableItem>(); item && !item->IsCollected())
                    collectableActiveItemList.push_back(item);
    return collectableActiveItemList;
}

namespace {
// The first record with the tag decides: if its pet is switched off or gone, the answer is null
// and the search ends. The activity check also guards the use of the handle on the line that
// fetches the component.
template <class Actor> Actor* activePet(std::vector<PetPoolInfo>& pets, TagType tag) {
    for (PetPoolInfo& record : pets)
        if (record.petTagType == tag) {
            if (!activeSelf(record.itemPool))
                return nullptr;
            return record.itemPool->getComponent<Actor>();
        }
    return nullptr;
}
} // namespace

UnicornActor* ObjectPoolManager::GetActiveUnicornPetOnScreen() {
    return activePet<UnicornActor>(petPools.Records(), TagType::Unicorn);
}
HuskyActor* ObjectPoolManager::GetActiveHuskyPetOnScreen() {
    return activePet<HuskyActor>(petPools.Records(), TagType::Husky);
}
RabbitActor* ObjectPoolManager::GetActiveRabbitPetOnScreen() {
    return activePet<RabbitActor>(petPools.Records(), TagType::Rabbit);
}

// Gives the object a fresh number each time it is put on the farm. If an animal leaves with number
// 7 and the same object later returns with 8, code that remembered 7 can tell that it is no longer
// the same animal.
void ObjectPoolManager::markStay(const nf::Object& object) {
    stays_[object.id()] = nextStay_++;
}

// Gives 0 for an object that was not marked, as with pop-ups and effects. The entry stays when an
// object goes back to its pool, so a number alone does not show that it is active.
int64_t ObjectPoolManager::StayId(const nf::Object& object) const {
    auto it = stays_.find(object.id());
    return it == stays_.end() ? 0 : it->second;
}

// ---- shortcuts

namespace {
// Can be null while no manager exists. The shortcuts below check for that and then do nothing, or
// return null or an empty list, so their callers need no check of their own.
ObjectPoolManager* pools() {
    return ObjectPoolManager::Instance();
}
// One static empty list per element type, so that the shortcuts can return a reference that stays
// valid without a manager.
template <class T> const std::vector<T>& none() {
    static const std::vector<T> empty;
    return empty;
}
} // namespace

void ObjecPoolManagerExtension::InitPoolData(C) {
    if (auto* p = pools())
        p->InitData();
}
void ObjecPoolManagerExtension::LoadAnimalObject(C, const Animal* animal, AnimalState state,
                                                 nf::Vec2 startPos) {
    if (auto* p = pools())
        p->LoadAnimalObject(animal, state, startPos);
}
void ObjecPoolManagerExtension::LoadBeast(C, const Beast* beast, nf::Vec3 pos) {
    if (auto* p = pools())
        p->LoadBeast(beast, pos);
}
void ObjecPoolManagerExtension::LoadPet(C, const Pet* pet, TagType type, nf::Vec2 startPos) {
    if (auto* p = pools())
        p->LoadPet(pet, type, startPos);
}
nf::Object* ObjecPoolManagerExtension::GetAnimalCatchedUIPrefab(C) {
    return pools() ? pools()->GetAnimalCatchedUIPrefab() : nullptr;
}
nf::Object* ObjecPoolManagerExtension::GetQuestUIPrefab(C) {
    return pools() ? pools()->GetQuestUIPrefab() : nullptr;
}
nf::Object* ObjecPoolManagerExtension::GetArchivementUIPrefab(C) {
    return pools() ? pools()->GetArchivementUIPrefab() : nullptr;
}
nf::Object* ObjecPoolManagerExtension::GetAnimalUIPrefabs(C) {
    return pools() ? pools()->GetAnimalUIPrefabs() : nullptr;
}
nf::Object* ObjecPoolManagerExtension::GetPetUIPrefabs(C) {
    return pools() ? pools()->GetPetUIPrefabs() : nullptr;
}
void ObjecPoolManagerExtension::SpawnItem(C, ItemType itemType, int32_t itemValue, nf::Vec2 pos) {
    if (auto* p = pools())
        p->SpawnItem(itemType, itemValue, pos);
}
void ObjecPoolManagerExtension::SpawnBarrel(C, nf::Vec2 pos) {
    if (auto* p = pools())
        p->SpawnBarrel(pos);
}
void ObjecPoolManagerExtension::SpawnPopUpAtItemType(C, ItemType itemType, int32_t itemValue, nf::Vec2 pos) {
    if (auto* p = pools())
        p->SpawnPopUp(itemType, itemValue, pos);
}
nf::Object* ObjecPoolManagerExtension::SpawnFXAtFxType(C, FxType fxType, nf::Vec2 pos) {
    return pools() ? pools()->SpawnFXAtFxType(fxType, pos) : nullptr;
}
nf::Object* ObjecPoolManagerExtension::SpawnCoinUIEffectAtCurrencyType(C) {
    return pools() ? pools()->SpawnCoinUIEffect() : nullptr;
}
nf::Object* ObjecPoolManagerExtension::SpawnDiamondUIEffectAtCurrencyType(C) {
    return pools() ? pools()->SpawnDiamondUIEffect() : nullptr;
}
nf::Object* ObjecPoolManagerExtension::SpawnToolTip(C) {
    return pools() ? pools()->SpawnToolTip() : nullptr;
}
// GetMergablePoolInfo returns at most one record, so taking the front loses nothing; null means
// that no kind has enough animals to merge.
AnimalPoolInfo* ObjecPoolManagerExtension::GetMergeablePoolInfo(C) {
    if (!pools())
        return nullptr;
    const auto& found = pools()->GetMergablePoolInfo();
    return found.empty() ? nullptr : found.front();
}
const std::vector<AnimalPoolInfo*>& ObjecPoolManagerExtension::GetActiveAnimalItemFromPool(C) {
    return pools() ? pools()->GetActiveAnimalItemFromPool() : none<AnimalPoolInfo*>();
}
const std::vector<PooledAnimal*>& ObjecPoolManagerExtension::GetListOfActiveAnimalOnScreen(C) {
    return pools() ? pools()->GetListOfActiveNPCAnimalOnScreen() : none<PooledAnimal*>();
}
const std::vector<PooledBeast*>& ObjecPoolManagerExtension::GetListOfActiveEnemyOnScreen(C) {
    return pools() ? pools()->GetListOfActiveEnemyOnScreen() : none<PooledBeast*>();
}
const std::vector<CollectableItem*>& ObjecPoolManagerExtension::GetListOfActiveCollectableItemOnScreen(C) {
    return pools() ? pools()->GetLisOfActiveCollectableItemOnScreen() : none<CollectableItem*>();
}
UnicornActor* ObjecPoolManagerExtension::GetActiveUnicornPetOnScreen(C) {
    return pools() ? pools()->GetActiveUnicornPetOnScreen() : nullptr;
}
HuskyActor* ObjecPoolManagerExtension::GetActiveHuskyPetOnScreen(C) {
    return pools() ? pools()->GetActiveHuskyPetOnScreen() : nullptr;
}
RabbitActor* ObjecPoolManagerExtension::GetActiveRabbitPetOnScreen(C) {
    return pools() ? pools()->GetActiveRabbitPetOnScreen() : nullptr;
}
// An egg already marked as collected does not count, as the list leaves it out. Each call refills
// the shared item list, so do not call this while looping over that list.
bool ObjecPoolManagerExtension::IsNormalEggActiveOnScreen(C c) {
    for (CollectableItem* item : GetListOfActiveCollectableItemOnScreen(c))
        if (item->GetItemType() == ItemType::NormalEgg)
            return true;
    return false;
}

} // namespace nightfold
