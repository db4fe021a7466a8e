#pragma once
// Each night's beasts: the night's challenge (by day count) brings its beasts one by one, the first
// 6.5 s after the night begins and then one every night length / (the challenge's spawn count + 3)
// seconds, each through the next gate in turn; daybreak ends the schedule. While the tutorial is
// not complete, each beast also starts the wait that leads to the tap-a-beast step.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/flow/Gate.h"

#include <optional>
#include <vector>

namespace nightfold {

class GameLogicController;

class NightBeasts {
public:
    // The night's schedule, run as a routine of the controller.
    nf::Routine HandleLoadBeast(GameLogicController& game, float nightShiftTime);
    // The first gate not yet used, marked as used; all marks clear once more than two are set, or
    // when every gate is marked (fewer than three). None without a gate: the beast stays away.
    static std::optional<nf::Vec3> EntrancePoint(const std::vector<nf::Handle<Gate>>& gateList);
    static void SetGateOpenStatus(const std::vector<nf::Handle<Gate>>& gateList);

    float spawnBeastTimeInterVal() const { return spawnBeastTimeInterVal_; }

private:
    bool saidNoGate_ = false;
    float spawnBeastTimeInterVal_ = 0;
    float spawnBeastTime_ = 0;
};

} // namespace nightfold
