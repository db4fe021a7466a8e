#pragma once
// The coin or diamond effect of a reward claimed on a slot: taken from the pool, placed on the
// slot's reward picture and shown; it flies to its counter by itself.

#include "engine/core/Object.h"
#include "game/content/Enums.h"

namespace nightfold {

// The effect shown (coins for Coin, diamonds for any other currency), or none when the pool has
// no such effect.
nf::Object* ShowRewardEffect(const nf::Component* caller, CurrencyType currency, const nf::Object* at);

} // namespace nightfold
