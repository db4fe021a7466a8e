/*
 * Takes an effect for the currency from the pool and moves it before activating it, so that it
 * does not appear first at its earlier position; without a target object it stays where it was.
 */
#include "game/quests/RewardEffect.h"

#include "game/pools/ObjectPoolManager.h"

namespace nightfold {

nf::Object* ShowRewardEffect(const nf::Component* caller, CurrencyType currency, const nf::Object* at) {
    nf::Object* effect = currency == CurrencyType::Coin
                             ? ObjecPoolManagerExtension::SpawnCoinUIEffectAtCurrencyType(caller)
                             : ObjecPoolManagerExtension::SpawnDiamondUIEffectAtCurrencyType(caller);
    if (!effect)
        return nullptr;
    if (at)
        effect->transform().setPosition(at->transform().position());
    effect->setActive(true);
    return effect;
}

} // namespace nightfold
