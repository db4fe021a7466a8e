#include "game/flow/WelcomeBack.h"

#include "game/data/DataHolder.h"
#include "game/data/OfflineTime.h"
#include "game/services/CallbackSystemHandler.h"

#include <cmath>

namespace nightfold {

void WelcomeBack::LoadWelcomeBackReward(const nf::Component* sender, bool isCompleteTutorial) {
    // Asked once per run: the panel's reward is for one return to the farm.
    if (asked_)
        return;
    if (DataHolder::LoadPlayerLogOutTime() && isCompleteTutorial) {
        asked_ = true;
        CallbackSystemExtension::PostEvent(sender, EventID::OnOpenWBReward);
    }
}

int32_t WelcomeBack::GetWelcomeBackReward(int64_t nowSeconds) {
    double minutes = 0;
    if (auto text = DataHolder::LoadPlayerLogOutTime())
        if (auto then = OfflineTime::ParseSavetime(*text)) {
            const int64_t seconds = nowSeconds - then->toSeconds();
            // A clock set back gives no time away rather than a reward below zero.
            minutes = seconds > 0 ? double(seconds) / 60.0 : 0.0;
        }
    const auto house = DataHolder::GetAnimalHouseAtLevel(DataHolder::LoadPlayerHouseLevel());
    const double perMinute = house ? double(house->coinExtra) : 0.0;
    const double product = std::trunc(minutes * perMinute);
    const int32_t v = product > 2147483647.0 ? 2147483647 : static_cast<int32_t>(product);
    const int32_t d = DataHolder::LoadPlayerDayCounting();
    auto capped = [v](int32_t cap) { return v > cap ? cap : v + minNewDayReward; };
    if (d >= 1 && d <= 5)
        return capped(50);
    if (d >= 6 && d <= 10)
        return capped(100);
    if (d >= 11 && d <= 13)
        return capped(500);
    return 1000;
}

} // namespace nightfold
