#pragma once
// QuestAdUI: the quest-ad panel, opened by a quest slot's replace button. It pauses the game and
// offers a rewarded video of its own placement; a finished video replaces the quest of the slot that
// opened it (without paying for the old one). Whatever the video's result, the panel closes at once
// and the music comes back.

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/ads/Advertisement.h"

#include <any>
#include <string>

namespace nf {
class ComponentType;
}

namespace nightfold {

class QuestItem;

class QuestAdUI : public nf::Cloneable<QuestAdUI>, public AdsListener {
public:
    QuestAdUI() = default;
    // A copy is a new listener of its own.
    QuestAdUI(const QuestAdUI& other)
        : nf::Cloneable<QuestAdUI>(other), AdsListener(), rewardAdButton(other.rewardAdButton),
          messageText(other.messageText), requestNewQuestID(other.requestNewQuestID) {}

    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "QuestAdUI";

    nf::Handle<nf::Object> rewardAdButton; // the watch-video button
    nf::Handle<nf::ui::Text> messageText;  // names the quest a video would replace
    std::string requestNewQuestID = "Request_New_Quest";
    nf::Handle<nf::Animator> _animator;
    nf::Handle<QuestItem> _questUI; // the slot whose quest a finished video replaces

    void OnGetQuestUI(const std::any& payload);

    // ---- buttons and animation events
    void WatchVideo();
    void OnCloseUI();
    void UiCallback_InactiveUI();

    // ---- the advertising service
    void OnAdsReady(const std::string& placementId) override;
    void OnAdsDidError(const std::string& message) override;
    void OnAdsDidStart(const std::string& placementId) override;
    void OnAdsDidFinish(const std::string& placementId, ShowResult result) override;

protected:
    void awake() override;
    void onDestroy() override;
};

} // namespace nightfold
