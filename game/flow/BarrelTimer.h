#pragma once
// The barrel bonus: a barrel is placed on the farm every 55 s of daytime. The countdown is frozen
// at night and while a barrel is out (isOpenBarrel: on the farm, or its panel open); the barrel
// panel clears the flag when it closes and the next countdown starts from 55 s.

#include "engine/core/Math.h"

#include <cstdint>

namespace nf {
class Component;
}

namespace nightfold {

class BarrelTimer {
public:
    static constexpr float timeIntervalBarrel = 55;
    static constexpr int32_t kBarrelRewardCap = 1000;

    // One frame: places the barrel at `at` when the countdown runs out by day.
    void HandleBarrelEvent(const nf::Component* sender, float deltaTime, bool isDay, nf::Vec2 at);
    // House level × 50 + day count × 20, capped at 1000.
    static int32_t BarrelRewardValue();

    bool isOpenBarrel() const { return isOpenBarrel_; }
    void setIsOpenBarrel(bool v) { isOpenBarrel_ = v; }
    float timeCooldownBarrel() const { return timeCooldownBarrel_; }

private:
    bool isOpenBarrel_ = false;
    float timeCooldownBarrel_ = timeIntervalBarrel;
};

} // namespace nightfold
