#include "game/tutorial/TutorialState.h"

#include "game/data/DataHolder.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/services/CallbackSystemHandler.h"

namespace nightfold {

namespace {
TutorialState* gCurrent = nullptr;
using Pools = ObjecPoolManagerExtension;
} // namespace

TutorialState* TutorialState::Current() {
    return gCurrent;
}

void TutorialState::SetCurrent(TutorialState* state) {
    gCurrent = state;
}

void TutorialState::GetKeyTutorialIndex(const nf::Component* sender) {
    const int32_t stored = DataHolder::LoadPlayerTutorialIndex();
    tutorialIndex_ = stored;
    if (stored < kComplete) {
        isCompleteTutorial_ = false;
        isTutoring_ = false;
        CallbackSystemExtension::PostEvent(sender, EventID::OnCreatTutorialPanel);
    } else {
        isCompleteTutorial_ = true;
    }
}

void TutorialState::LoadTutorialIndex(const nf::Component* sender, float deltaTime, Holds holds) {
    if (isCompleteTutorial_)
        return;
    if (timeTutorialCooldown_ > 0 && !holds.panelOpen) {
        timeTutorialCooldown_ -= deltaTime;
        if (tutorialIndex_ <= 0)
            tutorialIndex_ = kFirstStep; // in memory only until a step is stored
        if (timeTutorialCooldown_ <= 0)
            isStartTutorial_ = true;
    }
    if (isStartTutorial_) {
        SetTutorialState(deltaTime, holds);
        OnPlayTutorial(sender);
    }
}

void TutorialState::SetTutorialState(float deltaTime, Holds holds) {
    if (isTutoring_)
        return;
    bool starts = false;
    switch (tutorialIndex_) {
    case 1:
    case 5:
        starts = true;
        break;
    case 2:
        // Shown until the purchase that brings the count to kPurchasesToBuy: a player who left
        // after one purchase comes back to this step, not to a tutorial that waits for ever.
        if (auto purchases = DataHolder::LoadPlayerArchivemenDataAtID(kPurchaseArchivementId);
            !purchases || purchases->CurrentValue() < kPurchasesToBuy)
            starts = true;
        break;
    case 3:
        starts = !holds.panelOpen && !Pools::GetListOfActiveCollectableItemOnScreen(nullptr).empty() &&
                 Pools::IsNormalEggActiveOnScreen(nullptr);
        break;
    case 4:
        starts = !holds.panelOpen && DataHolder::LoadPlayerEgg() >= 1;
        break;
    case 6:
        if (isActiveBeast_) {
            timeBeastAppranceCooldown_ -= deltaTime;
            // Only with a beast to point at: the one that started the wait may have left by now,
            // and a step with nothing to tap would show no hand and never freeze the game.
            starts = timeBeastAppranceCooldown_ <= 0 && !Pools::GetListOfActiveEnemyOnScreen(nullptr).empty();
        }
        break;
    default:
        break;
    }
    // The countdowns above run on; only the step's start waits for a merge to finish.
    if (starts && !holds.merging)
        isTutoring_ = true;
}

void TutorialState::OnPlayTutorial(const nf::Component* sender) const {
    if (!isTutoring_)
        return;
    static constexpr EventID steps[] = {EventID::OnPlayTutorial1, EventID::OnPlayTutorial2,
                                        EventID::OnPlayTutorial3, EventID::OnPlayTutorial4,
                                        EventID::OnPlayTutorial5, EventID::OnPlayTutorial6};
    if (tutorialIndex_ >= kFirstStep && tutorialIndex_ <= kLastStep)
        CallbackSystemExtension::PostEvent(sender, steps[tutorialIndex_ - 1]);
}

void TutorialState::SaveTutorialIndex(int32_t index) {
    DataHolder::SavePlayerTutorialIndex(index);
}

} // namespace nightfold
