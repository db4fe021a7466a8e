/*
 * Counts daytime down to the next barrel and works out its reward; once a barrel is placed, the
 * countdown rests until the flag is cleared.
 */
#include "game/flow/BarrelTimer.h"

#include "game/data/DataHolder.h"
#include "game/pools/ObjectPoolManager.h"

namespace nightfold {

void BarrelTimer::HandleBarrelEvent(const nf::Component* sender, float deltaTime, bool isDay, nf::Vec2 at) {
    if (!isDay || isOpenBarrel_)
        return;
    timeCooldownBarrel_ -= deltaTime;
    if (timeCooldownBarrel_ <= 0) {
        ObjecPoolManagerExtension::SpawnBarrel(sender, at);
        isOpenBarrel_ = true;
        timeCooldownBarrel_ = timeIntervalBarrel;
    }
}

int32_t BarrelTimer::BarrelRewardValue() {
    // Summed in 64 bits so large counts reach the cap instead of overflowing; level 3 on day 10
    // gives 150 + 200 = 350.
    const int64_t sum =
        int64_t(DataHolder::LoadPlayerHouseLevel()) * 50 + int64_t(DataHolder::LoadPlayerDayCounting()) * 20;
    return sum >= kBarrelRewardCap ? kBarrelRewardCap : static_cast<int32_t>(sum);
}

} // namespace nightfold
