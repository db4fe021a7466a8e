/*
 * Carries a picked-up item to its HUD counter and credits it there. A tap, a touch by the
 * collecting collider and a direct PickUpItem call all end in StartPickUp, where inFlight_ lets a
 * single PickUp routine run at a time. PickUp flies to the point found by DetectItemType, AddItem
 * books the value and posts the events, and deactivating the object comes last, because that frees
 * it for its pool. Pooled items are used again, so both flags have to be cleared between two
 * stays.
 */
#include "game/items/ItemCollecting.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/input/PointerWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/RectTransform.h"
#include "game/creatures/NPCPet.h"
#include "game/data/DataHolder.h"
#include "game/flow/GameLogicController.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/quests/QuestProgress.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/tutorial/TutorialState.h"

namespace nightfold {

void ItemCollecting::describe(nf::ComponentType& type) {
    ItemBase::describe(type);
    type.field("_speed", &ItemCollecting::_speed);
    type.field("_itemType", &ItemCollecting::_itemType);
    type.method("PickUpItem", &ItemCollecting::PickUpItem);
}

nf::Vec2 ItemCollecting::Position() const {
    return transform().position().xy();
}

void ItemCollecting::awake() {
    // An item only ever reacts to the rabbit's collecting area (layer Area). Contacts with animals,
    // beasts, pets and other items would only cost: a farm of a thousand animals lays thousands of
    // items, and every one of those overlaps would be tracked and reported each physics step.
    const int area = runtime().layerFromName("Area");
    // Interaction is set per pair of layers, not per item: the first item of a layer switches the
    // pairs off for all of them. An item on the Area layer itself is skipped, or it would cut that
    // layer off from the others.
    const int own = object().layer();
    if (area < 0 || own == area)
        return;
    auto& physics = runtime().system<nf::PhysicsWorld>();
    for (int layer = 0; layer < 32; ++layer)
        if (layer != area && physics.layersInteract(own, layer))
            physics.setLayersInteract(own, layer, false);
}

void ItemCollecting::start() {
    DetectItemType();
    isCollected_ = false;
}

void ItemCollecting::onEnable() {
    const nf::Vec3 p = transform().position();
    // SpawnItem places the item at depth 0 before activating it; activation then moves it to its
    // resting depth here.
    transform().setPosition({p.x, p.y, kRestDepth});
}

void ItemCollecting::onDisable() {
    // An item switched off in mid-flight would otherwise refuse taps and touches on its next stay.
    inFlight_ = false;
}

void ItemCollecting::DetectItemType() {
    auto* controller = GameLogicController::Instance();
    if (!controller)
        return;
    ItemType counter = _itemType;
    // A rare form flies to the counter of its plain kind: an EasterEgg looks up the spot of
    // NormalEgg. _itemType stays as it is, since the credit depends on it.
    switch (_itemType) {
    case ItemType::EasterEgg:
        counter = ItemType::NormalEgg;
        break;
    case ItemType::Milkbox:
        counter = ItemType::Milk;
        break;
    case ItemType::GoldenWool:
        counter = ItemType::Wool;
        break;
    default:
        break;
    }
    nf::Object* spot = controller->GetItemRectTransform(counter);
    if (!spot)
        return;
    auto* rect = spot->getComponent<nf::ui::RectTransform>();
    std::optional<nf::Vec2> screen = rect ? rect->screenCenter() : std::nullopt;
    if (!screen)
        return;
    if (auto world = nf::screenToWorld(runtime(), *screen))
        _targetPos = *world;
}

void ItemCollecting::onPointerTapped() {
    const TutorialState* t = TutorialState::Current();
    if (!t || t->IgnoresTaps() || t->TutorialIndex() < 3)
        return;
    if (t->IsShowingStep(3))
        CallbackSystemExtension::PostEvent(this, EventID::OnCloseTutorial);
    // Closing the egg step raises the index at once, so the same tap picks the egg up.
    if (t->TutorialIndex() > 3 && !t->IsTutoring())
        StartPickUp();
}

void ItemCollecting::onTriggerEnter(nf::Collider& other) {
    if (!other.object().compareTag(tagCollecter) || inFlight_)
        return;
    // The collider may sit on a child of the rabbit, so the walk climbs the parents until one has
    // the component. The pick-up starts even when none is found.
    for (nf::Object* o = &other.object(); o; o = o->parent())
        if (auto* rabbit = o->getComponent<RatPet>()) {
            rabbit->OnCollectingItem();
            break;
        }
    StartPickUp();
}

void ItemCollecting::PickUpItem() {
    StartPickUp();
}

bool ItemCollecting::StartPickUp() {
    if (inFlight_)
        return false;
    // Set before the routine starts, so that anything the routine sets off already meets a
    // refusal.
    inFlight_ = true;
    startRoutine(PickUp());
    return true;
}

nf::Routine ItemCollecting::PickUp() {
    isCollected_ = true;
    PlayNamedSound(SoundType::CollectCoin19);
    // The pop-up gets the plain value, as SpawnPopUp does its own multiplying for rare products.
    ObjecPoolManagerExtension::SpawnPopUpAtItemType(this, _itemType, itemValue_, Position());
    // The distance is squared, so the flight ends within about 0.22 of the target. With _speed at
    // 0.5 a gap of 4 shrinks to 2, 1, 0.5, 0.25 and 0.125: 0.25 squared is 0.0625, still too far,
    // while 0.125 squared is about 0.016 and ends the loop.
    while ((Position() - _targetPos).sqrMagnitude() > 0.05f) {
        const nf::Vec2 p = Position();
        const nf::Vec2 next{nf::lerp(p.x, _targetPos.x, _speed), nf::lerp(p.y, _targetPos.y, _speed)};
        transform().setPosition({next.x, next.y, 0});
        co_await nf::nextFrame();
    }
    AddItem(_itemType, itemValue_);
    PlayNamedSound(SoundType::CoinIncrease12);
    inFlight_ = false;
    UiCallback_InActiveItem();
}

namespace {
void countProduct(const nf::Component* sender, ObjectType objectType, int32_t amount, EventID event) {
    // The totals are written before the events go out, so a listener that reads them gets the new
    // numbers.
    DataHolder::AddPlayerQuestValueAtType(objectType, ActionType::Collect, amount);
    DataHolder::AddPlayerArchivementValueAtType(objectType, ActionType::Collect, amount);
    CallbackSystemExtension::PostEvent(sender, event, Payload(int32_t(amount)));
    CallbackSystemExtension::PostEvent(sender, EventID::OnNoticeArchivement);
    CallbackSystemExtension::PostEvent(sender, EventID::OnNoticeQuest);
}
} // namespace

void ItemCollecting::AddItem(ItemType itemType, int32_t itemValue) {
    // The rare products count ten of their kind, toward the stock and the quests alike.
    const int32_t amount = QuestProgress::CollectedAmount(itemType, itemValue);
    switch (itemType) {
    case ItemType::NormalEgg:
    case ItemType::EasterEgg:
        DataHolder::AddPlayerEgg(amount);
        countProduct(this, ObjectType::Eggs, amount, EventID::OnAddEgg);
        break;
    case ItemType::Milk:
    case ItemType::Milkbox:
        DataHolder::AddPlayerMilk(amount);
        countProduct(this, ObjectType::Milks, amount, EventID::OnAddMilk);
        break;
    case ItemType::Wool:
    case ItemType::GoldenWool:
        DataHolder::AddPlayerWool(amount);
        countProduct(this, ObjectType::Wools, amount, EventID::OnAddWool);
        break;
    case ItemType::Coin:
        // Coins and diamonds are credited with the plain itemValue and feed no quest or
        // achievement count here.
        DataHolder::AddPlayerCoin(itemValue);
        CallbackSystemExtension::PostEvent(this, EventID::OnAddCoin, Payload(int32_t(itemValue)));
        break;
    case ItemType::Diamond:
        DataHolder::AddPlayerDiamond(itemValue);
        CallbackSystemExtension::PostEvent(this, EventID::OnAddDiamond, Payload(int32_t(itemValue)));
        break;
    default:
        break;
    }
}

} // namespace nightfold
