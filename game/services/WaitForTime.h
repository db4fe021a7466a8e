#pragma once
// The game's shared waits, in scaled seconds (they do not run down while the time scale is 0).
// Two names do not say their value: PointOneOneFives is 0.05 s and TwoSeconds is 2.5 s.
//
//   co_await WaitForTime::OneSeconds();

#include "engine/core/Routine.h"

namespace nightfold {

struct WaitForTime {
    static constexpr double kPointOneOneFives = 0.05;
    static constexpr double kPointOneSeconds = 0.1;
    static constexpr double kPointTwoSeconds = 0.2;
    static constexpr double kOneSeconds = 1.0;
    static constexpr double kTwoSeconds = 2.5;
    static constexpr double kFourSeconds = 4.0;
    static constexpr double kPointFiveSeconds = 0.5;

    static auto PointOneOneFives() { return nf::waitSeconds(kPointOneOneFives); }
    static auto PointOneSeconds() { return nf::waitSeconds(kPointOneSeconds); }
    static auto PointTwoSeconds() { return nf::waitSeconds(kPointTwoSeconds); }
    static auto OneSeconds() { return nf::waitSeconds(kOneSeconds); }
    static auto TwoSeconds() { return nf::waitSeconds(kTwoSeconds); }
    static auto FourSeconds() { return nf::waitSeconds(kFourSeconds); }
    static auto PointFiveSeconds() { return nf::waitSeconds(kPointFiveSeconds); }
};

} // namespace nightfold
