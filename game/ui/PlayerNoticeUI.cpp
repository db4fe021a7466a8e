/*
 * Keeps the banner in step with PlayerNotices: opening, dismissing and any change of the version
 * number seen in update all lead to Refresh, which draws the first notice or posts the close
 * event.
 */
#include "game/ui/PlayerNoticeUI.h"

#include "engine/core/ComponentRegistry.h"
#include "game/data/PlayerNotices.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/PanelWidgets.h"

namespace nightfold {

void PlayerNoticeUI::describe(nf::ComponentType& type) {
    type.field("noticeText", &PlayerNoticeUI::noticeText);
    type.field("countText", &PlayerNoticeUI::countText);
    type.method("UiCallback_Dismiss", &PlayerNoticeUI::UiCallback_Dismiss);
    type.method("UiCallback_InactiveUI", &PlayerNoticeUI::UiCallback_InactiveUI);
}

void PlayerNoticeUI::onEnable() {
    Refresh();
}

void PlayerNoticeUI::update() {
    if (PlayerNotices::Version() != shownVersion_)
        Refresh();
}

void PlayerNoticeUI::UiCallback_Dismiss() {
    PlayNamedSound(SoundType::ButtonClick2);
    PlayerNotices::DismissFirst();
    // Redrawn here rather than at the next update, so the dismissed text goes at once.
    Refresh();
}

void PlayerNoticeUI::UiCallback_InactiveUI() {
    CallbackSystemExtension::PostEvent(this, EventID::OnCloseNoticeUI);
}

void PlayerNoticeUI::Refresh() {
    // Stored before the empty check; otherwise update would see a difference every frame and post
    // the close event again and again.
    shownVersion_ = PlayerNotices::Version();
    const auto& notices = PlayerNotices::All();
    if (notices.empty()) {
        UiCallback_InactiveUI();
        return;
    }
    SetText(noticeText, notices.front().text);
    // Three notices give "1 of 3"; a single one clears the text.
    SetText(countText, notices.size() > 1 ? "1 of " + std::to_string(notices.size()) : std::string());
}

} // namespace nightfold
