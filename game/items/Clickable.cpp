/*
 * Turns a press on the farm into a request to open a panel. The base class registers for the day
 * and night events when it starts and tests new presses in update; a press that lands on its
 * layers goes to OnClickEvent, which the subclasses fill in. Both sides share canOpen: day sets
 * it, night clears it, and a tap is dropped while it is false. The house and the stall also ask
 * the tutorial how far it has come, and the barrel switches itself off when its panel closes.
 */
#include "game/items/Clickable.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/PointerWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Text.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/tutorial/TutorialState.h"

namespace nightfold {

namespace {
// Listener ids of the clickables, one per event they hear.
enum : int { kDayListener = 1, kNightListener = 2, kCloseBarrelListener = 3 };
} // namespace

void Clickable::describe(nf::ComponentType& type) {
    type.field("filterMask", &Clickable::filterMask);
    type.field("canOpen", &Clickable::canOpen);
}

void Clickable::start() {
    OnStart();
}

void Clickable::OnStart() {
    CallbackSystemExtension::RegisterEvent(this, EventID::OnDayMode, kDayListener,
                                           [this](const Payload&) { OnDayMode(); });
    CallbackSystemExtension::RegisterEvent(this, EventID::OnNightMode, kNightListener,
                                           [this](const Payload&) { OnNightMode(); });
}

void Clickable::update() {
    nf::Input& input = runtime().system<nf::Input>();
    // A press that a panel or button above the farm took is not a tap on the farm.
    if (!input.anyPressThisFrame() || input.pointerPressConsumed())
        return;
    auto world = nf::screenToWorld(runtime(), input.pointerPosition());
    if (!world)
        return;
    // The test knows layers, not this object: a hit on anything in filterMask counts. Two
    // clickables with a layer in common would both answer one tap.
    if (runtime().system<nf::PhysicsWorld>().overlapPoint(*world, filterMask))
        OnClickEvent();
}

// ---- the animal house

void AnimalShopHouse::describe(nf::ComponentType& type) {
    Clickable::describe(type);
    type.field("_boardText", &AnimalShopHouse::_boardText);
}

void AnimalShopHouse::OnDayMode() {
    canOpen = true;
    if (auto* text = _boardText.get())
        text->setText(openText);
}

void AnimalShopHouse::OnNightMode() {
    canOpen = false;
    if (auto* text = _boardText.get())
        text->setText(closeText);
}

void AnimalShopHouse::OnClickEvent() {
    const TutorialState* t = TutorialState::Current();
    if (!canOpen || !t || t->IgnoresTaps() || t->TutorialIndex() == 0)
        return;
    // While step 1 shows, the tap that it waits for closes the step before the panel is asked to
    // open.
    if (t->IsShowingStep(1))
        CallbackSystemExtension::PostEvent(this, EventID::OnCloseTutorial);
    CallbackSystemExtension::PostEvent(this, EventID::OnOpenHouseUI);
}

// ---- the market stall

void StoreBox::describe(nf::ComponentType& type) {
    Clickable::describe(type);
}

void StoreBox::OnClickEvent() {
    const TutorialState* t = TutorialState::Current();
    // Index 3 still drops the tap and index 4 is the first to let it through, so the stall opens
    // later than the house, which answers from index 1.
    if (!canOpen || !t || t->IgnoresTaps() || t->TutorialIndex() <= 3)
        return;
    if (t->IsShowingStep(4))
        CallbackSystemExtension::PostEvent(this, EventID::OnCloseTutorial);
    CallbackSystemExtension::PostEvent(this, EventID::OnOpenMarketUI);
}

// ---- the barrel

void BarrelReward::describe(nf::ComponentType& type) {
    Clickable::describe(type);
    type.method("OnInActiveBarrel", &BarrelReward::OnInActiveBarrel);
}

void BarrelReward::OnStart() {
    Clickable::OnStart();
    CallbackSystemExtension::RegisterEvent(this, EventID::OnCloseBarrelUI, kCloseBarrelListener,
                                           [this](const Payload&) { OnInActiveBarrel(); });
}

void BarrelReward::OnClickEvent() {
    const TutorialState* t = TutorialState::Current();
    // Without a tutorial state the barrel still opens, whereas the house and the stall stay shut.
    if (!canOpen || (t && t->IgnoresTaps()))
        return;
    CallbackSystemExtension::PostEvent(this, EventID::OnOpenBarrelUI);
}

void BarrelReward::OnInActiveBarrel() {
    object().setActive(false);
}

} // namespace nightfold
