/*
 * Runs the two HUD buttons that open the quest log and the achievements panel, with their notice
 * badges. Each button sets its badge once at start and again on its notice event, asking
 * QuestProgress each time instead of keeping a count. Both also register the snapshot part that
 * reports how the buttons look.
 */
#include "game/quests/QuestButtons.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "game/flow/FarmSnapshot.h"
#include "game/quests/QuestProgress.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/PanelWidgets.h"

namespace nightfold {

namespace {

using Bus = CallbackSystemExtension;

// The snapshot's "hudButtons": each quest button by its object's name, whether it is drawn grey
// and whether its badge shows, so a script sees what the player sees on the HUD.
nlohmann::json describeHudButtons() {
    nlohmann::json out = nlohmann::json::object();
    // A button that was not found is left out of the result, while a missing image or badge is
    // reported as false.
    auto add = [&out](const BaseButton* button, const nf::Handle<nf::Object>& badge) {
        if (!button)
            return;
        const nf::ui::Image* image = button->_imageBtt.get();
        const nf::Object* b = badge.get();
        out[button->object().name()] = {{"grey", image && image->grey}, {"badge", b && b->activeSelf()}};
    };
    if (const auto* quests = nf::runtime().findObjectOfType<QuestLogButton>())
        add(quests, quests->noticeObject);
    if (const auto* achievements = nf::runtime().findObjectOfType<ArchivementButton>())
        add(achievements, achievements->noticeObject);
    // With neither button in the scene the result is a null JSON value, not an empty object.
    return out.empty() ? nlohmann::json() : out;
}

} // namespace

void QuestLogButton::describe(nf::ComponentType& type) {
    BaseButton::describe(type);
    type.field("noticeObject", &QuestLogButton::noticeObject);
    type.method("UiCallback_OpenQuestLogButton", &QuestLogButton::UiCallback_OpenQuestLogButton);
}

void QuestLogButton::OnStart() {
    BaseButton::OnStart();
    // Numbered past the base's day and night listeners.
    Bus::RegisterEvent(this, EventID::OnNoticeQuest, 3, [this](const Payload&) { SetNoticeQuest(); });
    // The event reports only later changes, so a reward already waiting at start needs this first
    // call.
    SetNoticeQuest();
    // Both button classes hand in the same function under the same name, and it looks up both
    // buttons itself, so the part does not depend on which of them starts first.
    setSnapshotPart("hudButtons", describeHudButtons);
}

void QuestLogButton::SetNoticeQuest() {
    SetShown(noticeObject, QuestProgress::HasClaimableQuest());
}

// canOpen is tested at the tap, so a tap on a closed button posts no event at all.
void QuestLogButton::UiCallback_OpenQuestLogButton() {
    if (canOpen)
        Bus::PostEvent(this, EventID::OnOpenQuestLog);
}

void ArchivementButton::describe(nf::ComponentType& type) {
    BaseButton::describe(type);
    type.field("noticeObject", &ArchivementButton::noticeObject);
    type.method("UiCallback_OpenArchivementButton", &ArchivementButton::UiCallback_OpenArchivementButton);
}

void ArchivementButton::OnStart() {
    BaseButton::OnStart();
    // Uses the same listener number as the quest button, for the same reason; the two are
    // registered by different components.
    Bus::RegisterEvent(this, EventID::OnNoticeArchivement, 3,
                       [this](const Payload&) { SetNoticeArchivement(); });
    SetNoticeArchivement();
    setSnapshotPart("hudButtons", describeHudButtons);
}

void ArchivementButton::SetNoticeArchivement() {
    SetShown(noticeObject, QuestProgress::HasClaimableArchivement());
}

void ArchivementButton::UiCallback_OpenArchivementButton() {
    if (canOpen)
        Bus::PostEvent(this, EventID::OnOpenArchivementUI);
}

} // namespace nightfold
