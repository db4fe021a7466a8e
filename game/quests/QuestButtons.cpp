#include "game/quests/QuestButtons.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/quests/QuestProgress.h"
#include "game/services/CallbackSystemHandler.h"

namespace nightfold {

namespace {

using Bus = CallbackSystemExtension;

void showBadge(const nf::Handle<nf::Object>& badge, bool show) {
    if (nf::Object* o = badge.get())
        o->setActive(show);
}

// The bus outlives the farm's HUD across a scene change; a listener of a button that is gone does
// nothing.
template <class Button> void listen(Button* button, EventID id, void (Button::*call)()) {
    Bus::RegisterEvent(button, id,
                       Listener{button, int(id), [self = nf::Handle<Button>(button), call](const Payload&) {
                                    if (Button* b = self.get())
                                        (b->*call)();
                                }});
}

} // namespace

void QuestLogButton::describe(nf::ComponentType& type) {
    BaseButton::describe(type);
    type.field("noticeObject", &QuestLogButton::noticeObject);
    type.method("UiCallback_OpenQuestLogButton", &QuestLogButton::UiCallback_OpenQuestLogButton);
}

void QuestLogButton::OnStart() {
    BaseButton::OnStart();
    listen(this, EventID::OnNoticeQuest, &QuestLogButton::SetNoticeQuest);
    SetNoticeQuest();
}

void QuestLogButton::SetNoticeQuest() {
    showBadge(noticeObject, QuestProgress::HasClaimableQuest());
}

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
    listen(this, EventID::OnNoticeArchivement, &ArchivementButton::SetNoticeArchivement);
    SetNoticeArchivement();
}

void ArchivementButton::SetNoticeArchivement() {
    showBadge(noticeObject, QuestProgress::HasClaimableArchivement());
}

void ArchivementButton::UiCallback_OpenArchivementButton() {
    if (canOpen)
        Bus::PostEvent(this, EventID::OnOpenArchivementUI);
}

} // namespace nightfold
