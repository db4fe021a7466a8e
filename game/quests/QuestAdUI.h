#pragma once
// QuestAdUI: the quest-ad panel, opened by a quest slot's replace button. It pauses the game and
// offers a rewarded video of its own placement; a finished video replaces the quest of the slot that
// opened it (without paying for the old one). Whatever the video's result, the panel closes at once
// and the music comes back.

#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "game/ui/RewardedVideoPanel.h"

#include <any>
#include <string>

namespace nf {
class ComponentType;
}

namespace nightfold {

class QuestItem;

class QuestAdUI : public nf::Cloneable<QuestAdUI, RewardedVideoPanel> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "QuestAdUI";

    nf::Handle<nf::ui::Text> messageText; // names the quest a video would replace
    std::string requestNewQuestID = "Request_New_Quest";
    nf::Handle<nf::Animator> _animator;
    nf::Handle<QuestItem> _questUI; // the slot whose quest a finished video replaces

    void OnGetQuestUI(const std::any& payload);

    // ---- buttons and animation events
    void WatchVideo();
    void OnCloseUI();
    void UiCallback_InactiveUI();

protected:
    void awake() override;
    const std::string& Placement() const override { return requestNewQuestID; }
    void OnVideoFinished() override;
    void OnVideoEnded() override;
};

} // namespace nightfold
