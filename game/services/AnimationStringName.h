#pragma once
// The animation parameter and state names of creatures and panels, in one place so that the
// animator controllers in the content and the code that drives them cannot drift apart.

namespace nightfold {

struct AnimationStringName {
    static constexpr const char* Idle = "Idle";             // state played directly (beasts)
    static constexpr const char* Idle1 = "isIdle1";         // bool: first idle pose
    static constexpr const char* Idle2 = "isIdle2";         // bool: second idle pose
    static constexpr const char* Walk = "isWalking";        // bool
    static constexpr const char* Sleep = "isSleep";         // bool
    static constexpr const char* Tap = "isTap";             // trigger: reaction to a tap
    static constexpr const char* Run = "isRunning";         // bool
    static constexpr const char* Disappear = "isDisappear"; // trigger: vanishing into a merge
    static constexpr const char* Attack = "isAttack";       // trigger: husky bite, rabbit pick-up
    static constexpr const char* Hold = "isHolding";        // bool: a beast carrying its catch
    static constexpr const char* Catch = "Catching";        // trigger: a beast seizing an animal
    static constexpr const char* Active = "active";         // trigger: the unicorn's pose
    static constexpr const char* Close = "Close";           // state played directly: a panel closing
};

} // namespace nightfold
