/*
 * Runs one night's schedule as a routine and picks the gate for each beast. HandleLoadBeast reads
 * the night's challenge, spaces its beasts evenly and asks the controller for an entrance before
 * each one; the gates' own marks remember whose turn it is. The countdown is a member shared by
 * all runs, so only one schedule should be active at a time.
 */
#include "game/flow/NightBeasts.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/data/DataHolder.h"
#include "game/flow/GameLogicController.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/services/WaitForTime.h"

namespace nightfold {

nf::Routine NightBeasts::HandleLoadBeast(GameLogicController& game, float nightShiftTime) {
    auto challenge = DataHolder::GetBeastChallengeData(DataHolder::LoadPlayerDayCounting() - 1);
    if (!challenge)
        co_return;
    // Copied: the routine outlives this frame, the catalogue could in principle be reloaded meanwhile.
    const BeastChallenge night = *challenge;
    // A 60 s night with 7 beasts gives 60 / 10 = 6 s between them. The extra 3 leaves spare time
    // at the end and keeps the divisor above zero for a challenge with no spawns.
    spawnBeastTimeInterVal_ = nightShiftTime / float(night.TotalSpawnTimesCount + 3);
    spawnBeastTime_ = spawnBeastTimeInterVal_;
    co_await WaitForTime::TwoSeconds();
    for (const BeastSpawn& entry : night.beastSpawnList) {
        const auto beast = DataHolder::GetBeastAtType(entry.beastType);
        for (int i = 0; i < entry.spawnTimesCount; ++i) {
            // Nothing on this path suspends, so by day the remaining loops run out within the same
            // frame and the routine ends.
            if (game.IsDay())
                continue; // daybreak: the rest of the night's beasts stay away
            const std::optional<nf::Vec3> gate = game.EntrancePoint();
            if (!gate) {
                if (!saidNoGate_)
                    nf::log::warning("the farm has no gate: tonight's beasts stay away");
                saidNoGate_ = true;
                continue;
            }
            ObjecPoolManagerExtension::LoadBeast(&game, beast.get(), *gate);
            if (!game.IsCompleteTutorial())
                game.startRoutine(game.WaitforSettingHitBeastTutorial());
            while (true) {
                co_await nf::nextFrame();
                // Counts game time frame by frame; daybreak is noticed only when the current wait
                // has run out.
                if (spawnBeastTime_ > 0)
                    spawnBeastTime_ -= game.time().deltaTime();
                if (spawnBeastTime_ <= 0) {
                    spawnBeastTime_ = spawnBeastTimeInterVal_;
                    break;
                }
            }
        }
    }
}

// With three unmarked gates, calls give the first, second and third; the fourth finds three marks,
// clears them and gives the first again. With two, the third call finds no free gate in pass 0,
// clears the marks and succeeds in pass 1. Null handles are skipped.
std::optional<nf::Vec3> NightBeasts::EntrancePoint(const std::vector<nf::Handle<Gate>>& gateList) {
    int marked = 0;
    for (const auto& g : gateList)
        if (g && g->IsOpening())
            ++marked;
    if (marked > 2)
        SetGateOpenStatus(gateList);
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& g : gateList)
            if (g && !g->IsOpening()) {
                g->SetIsOpening(true);
                return g->transform().localPosition();
            }
        // Every gate was marked (fewer than three gates): start the cycle again.
        SetGateOpenStatus(gateList);
    }
    return std::nullopt;
}

void NightBeasts::SetGateOpenStatus(const std::vector<nf::Handle<Gate>>& gateList) {
    for (const auto& g : gateList)
        if (g)
            g->SetIsOpening(false);
}

} // namespace nightfold
