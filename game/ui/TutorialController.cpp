/*
 * Turns the tutorial events into pointer movement over the overlay. An event handler shows the
 * overlay and starts a routine, which picks a target, and the target passes from world point to
 * screen point to overlay coordinates before the pointer is moved. Little is kept between passes:
 * progress is the pointer's own position, so a step advances only while its event keeps being
 * posted. A pass that finds a target stops the clock, and OnCloseUI starts it again and moves the
 * shared tutorial state on to the next index.
 */
#include "game/ui/TutorialController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/input/PointerWorld.h"
#include "game/data/DataHolder.h"
#include "game/flow/GameLogicController.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/PanelWidgets.h"
#include "game/ui/ShopMarkers.h"
#include "game/ui/UIManager.h"

#include <algorithm>

namespace nightfold {

namespace {

using Bus = CallbackSystemExtension;
using Pools = ObjecPoolManagerExtension;

// The tip box sits this far above or below the pointer, towards the middle of the screen.
constexpr float kTipOffset = 230;

// Null while there is no game controller; OnCloseUI then does nothing.
TutorialState* tutorialState() {
    GameLogicController* game = GameLogicController::Instance();
    return game ? &game->Tutorial() : nullptr;
}

// False also when there is no UI manager or the panel was never created, so a caller cannot tell a
// closed panel from a missing one.
bool panelShown(ShopName name) {
    const UIManager* ui = UIManager::Instance();
    const nf::Object* panel = ui ? ui->PanelOf(name) : nullptr;
    return panel && panel->activeInHierarchy();
}

} // namespace

// ---- PointerTutorialUI

std::optional<nf::Vec2> PointerTutorialUI::Position() const {
    return transform().position().xy();
}

// Goes from world to screen to the parent's local space, because an anchored position is measured
// inside the parent. If any link is missing (no rect, no screen point, no parent rect) the pointer
// stays where it was.
void PointerTutorialUI::SetPosition(nf::Vec2 world) {
    auto* rect = object().getComponent<nf::ui::RectTransform>();
    const auto screen = nf::worldToScreen(runtime(), world);
    const nf::Object* parent = object().parent();
    auto* parentRect = parent ? parent->getComponent<nf::ui::RectTransform>() : nullptr;
    if (!rect || !screen || !parentRect)
        return;
    if (const auto local = parentRect->screenToLocal(*screen))
        rect->setAnchoredPosition(*local - rect->anchorReference(rect->parentRect()));
}

// ---- TutorialController

void TutorialController::describe(nf::ComponentType& type) {
    // pointerRectTransform and resultPosition are not registered here: awake fills the first and
    // each pass overwrites the second.
    type.field("pointerTutorial", &TutorialController::pointerTutorial);
    type.field("handTutorial", &TutorialController::handTutorial);
    type.field("tipText", &TutorialController::tipText);
    type.field("tipBox", &TutorialController::tipBox);
    type.method("OnCloseUI", &TutorialController::OnCloseUI);
}

void TutorialController::awake() {
    if (nf::Object* pointer = pointerTutorial.get())
        pointerRectTransform = pointer->getComponent<nf::ui::RectTransform>();
    HideHand();
    // The counter gives each listener its own number, 1 to 7 in the order below.
    int n = 0;
    auto on = [this, &n](EventID id, void (TutorialController::*call)()) {
        Bus::RegisterEvent(this, id, ++n, [this, call](const Payload&) { (this->*call)(); });
    };
    on(EventID::OnPlayTutorial1, &TutorialController::PlayTutorialStep1);
    on(EventID::OnPlayTutorial2, &TutorialController::PlayTutorialStep2);
    on(EventID::OnPlayTutorial3, &TutorialController::PlayTutorialStep3);
    on(EventID::OnPlayTutorial4, &TutorialController::PlayTutorialStep4);
    on(EventID::OnPlayTutorial5, &TutorialController::PlayTutorialStep5);
    on(EventID::OnPlayTutorial6, &TutorialController::PlayTutorialStep6);
    on(EventID::OnCloseTutorial, &TutorialController::OnCloseUI);
}

// Without a pointer rect this reads as the origin and SetPosition does nothing.
nf::Vec2 TutorialController::Position() const {
    const nf::ui::RectTransform* rect = pointerRectTransform.get();
    return rect ? rect->transform().localPosition().xy() : nf::Vec2{};
}

void TutorialController::SetPosition(nf::Vec2 local) {
    // The anchored position counts from the anchor's reference point, so that point is subtracted
    // to land on the given local position.
    if (nf::ui::RectTransform* rect = pointerRectTransform.get())
        rect->setAnchoredPosition(local - rect->anchorReference(rect->parentRect()));
}

bool TutorialController::HandShown() const {
    const nf::Object* hand = handTutorial.get();
    return hand && hand->activeSelf();
}

// OnCloseUI deactivates the overlay, so each pass has to switch it on again before its routine
// starts.
void TutorialController::Show() {
    object().setActive(true);
    object().setAsLastSibling(); // in front of every panel
}

// The routines call this first, and MovePointerToLocal shows both again once the pointer is close
// enough. If the target moves away, hand and tip therefore stay hidden until the pointer catches
// up.
void TutorialController::HideHand() {
    SetShown(handTutorial, false);
    SetShown(tipBox, false);
}

// ---- the steps: each post of the step's event runs one pass

void TutorialController::PlayTutorialStep1() {
    Show();
    startRoutine(OpenAnimalHouseTutorial());
}
void TutorialController::PlayTutorialStep2() {
    Show();
    startRoutine(OnBuyNewAnimalTutorial());
}
void TutorialController::PlayTutorialStep3() {
    Show();
    startRoutine(OnCollecttingItemTutorial());
}
void TutorialController::PlayTutorialStep4() {
    Show();
    startRoutine(OnOpenMarketTutorial());
}
void TutorialController::PlayTutorialStep5() {
    Show();
    startRoutine(OnSellItemTutorial());
}
void TutorialController::PlayTutorialStep6() {
    Show();
    startRoutine(OnTapBeastTutorial());
}

nf::Routine TutorialController::OpenAnimalHouseTutorial() {
    HideHand();
    PointAtWorldObjectOfType("AnimalShopHouse", 1);
    co_return;
}

nf::Routine TutorialController::OnBuyNewAnimalTutorial() {
    return PointAtMarkedButtonOn(true, 2);
}

nf::Routine TutorialController::OnCollecttingItemTutorial() {
    HideHand();
    // A normal egg first (the step is about eggs), else any collectable item.
    const nf::Component* target = nullptr;
    // The first uncollected item is kept as a fallback and the first normal egg replaces it and
    // ends the search. With wool, egg, egg the target goes from the wool to the first egg. With no
    // item nothing moves and this pass leaves the clock alone.
    for (CollectableItem* item : Pools::GetListOfActiveCollectableItemOnScreen(this)) {
        auto* component = dynamic_cast<nf::Component*>(item);
        if (!component || item->IsCollected())
            continue;
        if (!target || item->GetItemType() == ItemType::NormalEgg)
            target = component;
        if (item->GetItemType() == ItemType::NormalEgg)
            break;
    }
    if (target)
        MovePointerToWorldPoint(target->transform().position().xy(), 3);
    co_return;
}

nf::Routine TutorialController::OnOpenMarketTutorial() {
    HideHand();
    PointAtWorldObjectOfType("StoreBox", 4);
    co_return;
}

nf::Routine TutorialController::OnSellItemTutorial() {
    return PointAtMarkedButtonOn(false, 5);
}

nf::Routine TutorialController::OnTapBeastTutorial() {
    HideHand();
    for (PooledBeast* beast : Pools::GetListOfActiveEnemyOnScreen(this))
        if (auto* component = dynamic_cast<nf::Component*>(beast)) {
            MovePointerToWorldPoint(component->transform().position().xy(), 6);
            break;
        }
    co_return;
}

// The wait gives the panel a frame to open, since the marker is looked up only afterwards. If the
// panel is still closed at the next pass, that pass posts the open event again.
nf::Routine TutorialController::PointAtMarkedButtonOn(bool shop, int indexTutorial) {
    HideHand();
    const ShopName panel = shop ? ShopName::AnimalShopPanel : ShopName::MarketPanel;
    if (!panelShown(panel)) {
        Bus::PostEvent(this, shop ? EventID::OnOpenHouseUI : EventID::OnOpenMarketUI);
        co_await nf::nextFrame();
    }
    // The marker on a shown button: the shop's buy button of animal 0, the market's sell-one-egg.
    if (SelectBtt* marked = runtime().findObjectOfType<SelectBtt>())
        if (auto* rect = marked->object().getComponent<nf::ui::RectTransform>())
            if (const auto screen = rect->screenCenter())
                MovePointerToRectTransform(*screen, indexTutorial);
}

// Matches on a component's type name, not the object's name, and keeps the first active object
// that has one.
void TutorialController::PointAtWorldObjectOfType(std::string_view componentType, int indexTutorial) {
    const nf::Object* found = nullptr;
    runtime().forEachActive([&](nf::Object& o) {
        for (size_t i = 0; i < o.componentCount() && !found; ++i)
            if (o.componentAt(i).typeName() == componentType)
                found = &o;
        return !found;
    });
    if (found)
        MovePointerToWorldPoint(found->transform().position().xy(), indexTutorial);
}

// ---- moving the pointer

void TutorialController::MovePointerToWorldPoint(nf::Vec2 target, int indexTutorial) {
    // Stopped before the conversion, so the clock halts even when the target has no screen point.
    time().setTimeScale(0);
    if (const auto screen = nf::worldToScreen(runtime(), target))
        MovePointerToRectTransform(*screen, indexTutorial);
}

void TutorialController::MovePointerToRectTransform(nf::Vec2 screenTarget, int indexTutorial) {
    // Repeated here because the button steps call this directly, without passing through
    // MovePointerToWorldPoint.
    time().setTimeScale(0);
    auto* overlay = object().getComponent<nf::ui::RectTransform>();
    if (!overlay)
        return;
    if (const auto local = overlay->screenToLocal(screenTarget))
        MovePointerToLocal(*local, indexTutorial);
}

void TutorialController::MovePointerToLocal(nf::Vec2 local, int indexTutorial) {
    resultPosition = local;
    const nf::Vec2 from = Position();
    // From 100 pixels away the passes leave 50, 25, 12.5 and so on; the eighth leaves about 0.39,
    // whose square 0.15 is the first below kArrivedSqr.
    const nf::Vec2 to = from + (resultPosition - from) * 0.5f;
    SetPosition(to);
    const nf::Vec2 left = resultPosition - to;
    if (left.x * left.x + left.y * left.y < kArrivedSqr) {
        SetShown(handTutorial, true);
        SetText(tipText, GetTutorialToolTipText(indexTutorial));
        PlaceTip();
    }
}

void TutorialController::PlaceTip() {
    nf::Object* box = tipBox.get();
    auto* boxRect = box ? box->getComponent<nf::ui::RectTransform>() : nullptr;
    auto* overlay = object().getComponent<nf::ui::RectTransform>();
    if (!boxRect || !overlay)
        return;
    box->setActive(true);
    // Beside the pointer, towards the middle of the screen, and wholly on it.
    const nf::ui::Rect area = overlay->rect();
    const nf::Vec2 size = boxRect->sizeDelta();
    const nf::Vec2 at = Position();
    const float halfW = size.x * 0.5f, halfH = size.y * 0.5f;
    // The offset runs from the pointer to the box's near edge, hence the added half height. With
    // the centre at 0, a pointer at y 300 and a box 100 high, the box centre is 300 - 230 - 50 =
    // 20.
    const float y = at.y > area.center().y ? at.y - kTipOffset - halfH : at.y + kTipOffset + halfH;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. A box 500 wide in an area from -200 to 200 gets 50 for both bounds, so it lines
    // up with the minimum edge and overhangs the other.
    const nf::Vec2 centre{std::clamp(at.x, area.x + halfW, std::max(area.x + halfW, area.max().x - halfW)),
                          std::clamp(y, area.y + halfH, std::max(area.y + halfH, area.max().y - halfH))};
    boxRect->setAnchoredPosition(centre - boxRect->anchorReference(boxRect->parentRect()));
}

// An index without a record gives an empty tip.
std::string TutorialController::GetTutorialToolTipText(int index) {
    const auto tip = DataHolder::GetTutorialToolTipAtIndex(index);
    return tip ? tip->toolTipText : std::string();
}

// ---- ending a step

void TutorialController::OnCloseUI() {
    TutorialState* state = tutorialState();
    // Close events that arrive while no step is showing are ignored, so a repeated one cannot
    // raise the index twice.
    if (!state || !state->IsTutoring())
        return;
    // Index 2 ends only after enough purchases; a missing purchase record counts as too few, and
    // the step goes on showing.
    if (state->TutorialIndex() == 2) {
        const auto purchases =
            DataHolder::LoadPlayerArchivemenDataAtID(TutorialState::kPurchaseArchivementId);
        if (!purchases || purchases->CurrentValue() < TutorialState::kPurchasesToBuy)
            return; // one more purchase to go
    }
    object().setActive(false);
    time().setTimeScale(1);
    state->SetTutorialIndex(state->TutorialIndex() + 1);
    TutorialState::SaveTutorialIndex(state->TutorialIndex());
    state->SetIsTutoring(false);
    // Tested after the raise above. On completion the index is raised and saved a second time, so
    // the stored value ends up past kComplete.
    if (state->TutorialIndex() >= TutorialState::kComplete) {
        state->SetIsCompleteTutorial(true);
        state->SetTutorialIndex(state->TutorialIndex() + 1);
        TutorialState::SaveTutorialIndex(state->TutorialIndex());
        runtime().destroy(object());
    }
}

} // namespace nightfold
