#pragma once
// The welcome-back reward for time spent away: asked for once per run, on the first frame, when a
// log-out time is stored and the tutorial is complete. The reward grows with the minutes away times
// the house's coinExtra, capped by the day count (50, 100, 500, then 1000 from day 14 on).

#include <cstdint>

namespace nf {
class Component;
}

namespace nightfold {

class WelcomeBack {
public:
    static constexpr int32_t minNewDayReward = 5;

    // Posts OnOpenWBReward, once per run.
    void LoadWelcomeBackReward(const nf::Component* sender, bool isCompleteTutorial);
    // In coins, at local time `nowSeconds`. A clock set back counts as no time away.
    static int32_t GetWelcomeBackReward(int64_t nowSeconds);

private:
    bool asked_ = false;
};

} // namespace nightfold
