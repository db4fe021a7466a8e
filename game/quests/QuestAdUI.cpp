/*
 * Offers a video in exchange for a new quest and tells the quest log when one was earned. The open
 * event delivers the slot, which is kept in _questUI until the finished video sends it on; the log
 * does the actual replacing. The panel itself changes no quest data.
 */
#include "game/quests/QuestAdUI.h"

#include "engine/core/ComponentRegistry.h"
#include "game/quests/QuestItem.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/PanelWidgets.h"

namespace nightfold {

using Bus = CallbackSystemExtension;

void QuestAdUI::describe(nf::ComponentType& type) {
    RewardedVideoPanel::describe(type);
    type.field("messageText", &QuestAdUI::messageText);
    type.field("requestNewQuestID", &QuestAdUI::requestNewQuestID);
    type.method("WatchVideo", &QuestAdUI::WatchVideo);
    type.method("OnCloseUI", &QuestAdUI::OnCloseUI);
    type.method("UiCallback_InactiveUI", &QuestAdUI::UiCallback_InactiveUI);
}

void QuestAdUI::awake() {
    _animator = object().getComponent<nf::Animator>();
    Bus::RegisterEvent(this, EventID::OnOpenQuestAdUI, 1, [this](const Payload& p) { OnGetQuestUI(p); });
    RewardedVideoPanel::awake();
}

void QuestAdUI::OnGetQuestUI(const std::any& payload) {
    // Anything but a quest slot leaves no slot to replace.
    _questUI = payloadAs<nf::Handle<QuestItem>>(payload);
    nf::ui::Text* message = messageText.get();
    const QuestItem* slot = _questUI.get();
    // The quest is checked too, since a slot has none before its first setup.
    if (message && slot && slot->GetCurrentQuest())
        message->setText("Watch a short video to swap \"" + slot->GetCurrentQuest()->questName +
                         "\" for a new quest.");
}

void QuestAdUI::WatchVideo() {
    ShowVideo();
}

void QuestAdUI::OnCloseUI() {
    // The game stays paused until the close event; the animation runs in unscaled time.
    PlayPanelClose(_animator);
}

void QuestAdUI::UiCallback_InactiveUI() {
    Bus::PostEvent(this, EventID::OnCloseQuestAdUI);
}

// The payload must stay a Handle<QuestItem>, the type the quest log unpacks; with an empty handle
// the log replaces nothing.
void QuestAdUI::OnVideoFinished() {
    Bus::PostEvent(this, EventID::OnWatchQuestAdVideo, _questUI);
}

// Closed at once, without the close animation.
void QuestAdUI::OnVideoEnded() {
    Bus::PostEvent(this, EventID::OnCloseQuestAdUI);
}

} // namespace nightfold
