#pragma once
// The notice banner: tells the player, in plain words, what happened to the farm's files (a save
// that failed, a damaged save set aside, a browser that keeps nothing), from PlayerNotices, the
// oldest first. It stands above the HUD and every panel and does not pause: the farm plays on
// beneath it. The game controller opens it when a notice comes that the player has not seen; OK
// takes the notice shown away and shows the next, and the banner goes once none is left (also when
// what it told of mended itself, a save that went through at last).

#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <cstdint>

namespace nf {
class ComponentType;
}

namespace nightfold {

class PlayerNoticeUI : public nf::Cloneable<PlayerNoticeUI> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "PlayerNoticeUI";

    nf::Handle<nf::ui::Text> noticeText;
    nf::Handle<nf::ui::Text> countText; // "1 of 3" while more wait, else empty

    // OK: the player has read the notice shown.
    void UiCallback_Dismiss();
    // Posts the banner's close event.
    void UiCallback_InactiveUI();

protected:
    void onEnable() override;
    void update() override;

private:
    void Refresh();
    uint64_t shownVersion_ = 0;
};

} // namespace nightfold
