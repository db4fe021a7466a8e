#pragma once
// The tutorial's state on the farm: the step reached, whether a step is showing, the countdowns
// before the first step and before the tap-a-beast step, and the rule that decides when the current
// step starts. The game controller owns one and forwards its named properties (TutorialIndex,
// IsTutoring, IsCompleteTutorial, IsIgnoreClickEvent) to it; the creatures and items ask it their
// tutorial questions directly (TutorialState::Current()).
//
// The steps, in order: 1 open the animal house, 2 buy animals, 3 collect an egg, 4 open the market,
// 5 sell an egg, 6 tap a beast. A step shows while IsTutoring; the index is stored at every step's
// end (SaveTutorialIndex); 7 and above mean complete. The panel that shows a step listens for the
// OnPlayTutorial1 ... OnPlayTutorial6 events posted here.

#include <cstdint>

namespace nf {
class Component;
}

namespace nightfold {

class TutorialState {
public:
    static constexpr int32_t kFirstStep = 1, kLastStep = 6, kComplete = 7;
    static constexpr float kStartCountdown = 5;  // seconds before the first step of each start
    static constexpr float kBeastCountdown = 10; // seconds after the beast wait, before step 6
    // The achievement whose progress the purchase step watches.
    static constexpr int32_t kPurchaseArchivementId = 1;
    // The purchases (that achievement's progress) the step asks for.
    static constexpr int32_t kPurchasesToBuy = 2;

    // The state of the farm's game controller; none while there is no controller.
    static TutorialState* Current();
    static void SetCurrent(TutorialState* state);

    // ---- properties
    int32_t TutorialIndex() const { return tutorialIndex_; }
    void SetTutorialIndex(int32_t v) { tutorialIndex_ = v; }
    bool IsTutoring() const { return isTutoring_; }
    void SetIsTutoring(bool v) { isTutoring_ = v; }
    bool IsCompleteTutorial() const { return isCompleteTutorial_; }
    void SetIsCompleteTutorial(bool v) { isCompleteTutorial_ = v; }
    bool IsIgnoreClickEvent() const { return isIgnoreClickEvent_; }
    void SetIsIgnoreClickEvent(bool v) { isIgnoreClickEvent_ = v; }
    bool isStartTutorial() const { return isStartTutorial_; }
    void SetIsStartTutorial(bool v) { isStartTutorial_ = v; }
    bool isActiveBeast() const { return isActiveBeast_; }
    // A beast has been on the farm for its wait (set once, never cleared).
    void SetActiveBeast() { isActiveBeast_ = true; }

    // ---- the questions the farm's creatures and items ask
    // Taps do nothing while a step shows and the ignore flag is set.
    bool IgnoresTaps() const { return isTutoring_ && isIgnoreClickEvent_; }
    // Beasts catch nothing until the player has been shown how to tap them away (step 6), so the
    // lesson always has an animal to save.
    bool HoldsCatches() const { return !isCompleteTutorial_; }
    // The step of that number is showing: a tap that does what it asks ends it.
    bool IsShowingStep(int32_t step) const { return isTutoring_ && tutorialIndex_ == step; }

    // ---- the steps (`sender` posts the events)
    // At start-up: reads the stored index; below kComplete asks for the tutorial panel.
    void GetKeyTutorialIndex(const nf::Component* sender);
    // What holds a step back besides its own condition: a panel open (the start countdown and
    // steps 3 and 4 wait for it), and a merge that has not finished (no step starts before the
    // merged animal has appeared, so a step never freezes the farm with its animals in a puff).
    struct Holds {
        bool panelOpen = false;
        bool merging = false;
    };
    // Every frame: the start countdown (held while a panel is open), then the current step.
    void LoadTutorialIndex(const nf::Component* sender, float deltaTime, Holds holds);
    // Sets IsTutoring when the current step's start condition holds and no step shows.
    void SetTutorialState(float deltaTime, Holds holds);
    // While a step shows, posts its OnPlayTutorialN event.
    void OnPlayTutorial(const nf::Component* sender) const;
    // Stores the index in the tutorial file at once.
    static void SaveTutorialIndex(int32_t index);

private:
    int32_t tutorialIndex_ = 0;
    bool isTutoring_ = false;
    bool isCompleteTutorial_ = false;
    bool isIgnoreClickEvent_ = false;
    bool isStartTutorial_ = false;
    bool isActiveBeast_ = false;
    float timeTutorialCooldown_ = kStartCountdown;
    float timeBeastAppranceCooldown_ = kBeastCountdown;
};

} // namespace nightfold
