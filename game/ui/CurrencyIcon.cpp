/*
 * Puts the picture of a currency on an image, changing nothing unless image, currency and sprite
 * are all usable.
 */
#include "game/ui/CurrencyIcon.h"

#include "engine/ui/Graphic.h"
#include "game/data/DataHolder.h"

namespace nightfold {

void SetCurrencyIcon(nf::ui::Image* icon, CurrencyType currency) {
    if (!icon || (currency != CurrencyType::Coin && currency != CurrencyType::Diamond))
        return;
    if (auto sprite = DataHolder::GetCurrencyIcon(currency))
        icon->sprite = std::move(sprite);
}

} // namespace nightfold
