/*
 * Counts frame time down and pays the cached coinExtra_ when it runs out. Init() must come first:
 * the timer begins at 0, and at 0 nothing is counted or paid.
 */
#include "game/flow/FarmIncome.h"

#include "game/data/DataHolder.h"
#include "game/services/CallbackSystemHandler.h"

namespace nightfold {

void FarmIncome::Init() {
    timeExtraCoin_ = kIncomeInterval;
    coinExtra_ = 0;
    OnChangeCoinExtraValue();
}

void FarmIncome::ValueAddedCoin(const nf::Component* sender, float deltaTime) {
    if (!(timeExtraCoin_ > 0))
        return;
    timeExtraCoin_ -= deltaTime;
    if (timeExtraCoin_ <= 0) {
        DataHolder::AddPlayerCoin(coinExtra_);
        CallbackSystemExtension::PostEvent(sender, EventID::OnAddCoin, Payload(coinExtra_));
        timeExtraCoin_ = kIncomeInterval;
    }
}

void FarmIncome::OnChangeCoinExtraValue() {
    // Without a house record for the level, the amount read earlier stays.
    if (auto house = DataHolder::GetAnimalHouseAtLevel(DataHolder::LoadPlayerHouseLevel()))
        coinExtra_ = house->coinExtraPerSecond;
}

} // namespace nightfold
