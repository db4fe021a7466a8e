#pragma once
// The animal house's coin income: coinExtra coins every five seconds of frame time, day and night,
// nothing while the time scale is 0. The amount is the house record's coinExtraPerSecond at the
// player's level, read at start and again whenever the house level changes.

#include <cstdint>

namespace nf {
class Component;
}

namespace nightfold {

class FarmIncome {
public:
    static constexpr float kIncomeInterval = 5;

    // Reads the amount and starts the first interval.
    void Init();
    // One frame: pays and posts OnAddCoin when the interval runs out.
    void ValueAddedCoin(const nf::Component* sender, float deltaTime);
    void OnChangeCoinExtraValue();

    int32_t coinExtra() const { return coinExtra_; }
    float timeExtraCoin() const { return timeExtraCoin_; }

private:
    int32_t coinExtra_ = 0;
    float timeExtraCoin_ = 0;
};

} // namespace nightfold
