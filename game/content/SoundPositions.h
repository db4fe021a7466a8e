#pragma once
// The sound list plays by position, and position i holds the sound whose name ends in i + 1
// (ButtonClick2 at 1, MorningStart10 at 9). The SoundType numbers follow another order, so code
// names the sound it plays and this table gives its position; the content check holds the sound
// list of the package to the same order.

#include "game/content/Enums.h"

#include <array>

namespace nightfold {

inline constexpr std::array<SoundType, 19> kSoundOrder{
    SoundType::AnimalTap1,      SoundType::ButtonClick2, SoundType::ButtonCollect3,
    SoundType::ButtonConfirm4,  SoundType::Chicken15,    SoundType::Chicken26,
    SoundType::Cow17,           SoundType::DogAttack8,   SoundType::BeastHit9,
    SoundType::MorningStart10,  SoundType::NighStart11,  SoundType::CoinIncrease12,
    SoundType::SellProduct13,   SoundType::Sheep114,     SoundType::UIOpen15,
    SoundType::UnicornActive16, SoundType::UIClose17,    SoundType::AnimalAppear18,
    SoundType::CollectCoin19,
};

// The position of the sound in the list; -1 for a value the list does not hold.
constexpr int SoundPosition(SoundType sound) {
    for (size_t i = 0; i < kSoundOrder.size(); ++i)
        if (kSoundOrder[i] == sound)
            return static_cast<int>(i);
    return -1;
}

static_assert(SoundPosition(SoundType::AnimalTap1) == 0 && SoundPosition(SoundType::MorningStart10) == 9 &&
              SoundPosition(SoundType::CollectCoin19) == 18);

} // namespace nightfold
