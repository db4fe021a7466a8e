#pragma once
// The coin or diamond picture beside a price or a reward, the same in the shop, the quest log and
// the achievements.

#include "game/content/Enums.h"

namespace nf::ui {
class Image;
}

namespace nightfold {

// Shows the coin picture for Coin and the diamond picture for Diamond (the "CoinSprite" and
// "DiamondSprite" of the item bundle, DataHolder::GetCurrencyIcon); any other value, a missing
// image or a missing picture leaves the image as it is.
void SetCurrencyIcon(nf::ui::Image* icon, CurrencyType currency);

} // namespace nightfold
