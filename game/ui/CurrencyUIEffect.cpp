/*
 * Flies a pooled coin or diamond effect from where it was paid to a HUD counter or a spot on the
 * farm. ShowCurrencyEffect takes the effect from its pool, places it, activates it and then names
 * a farm target if there is one. From there update moves and shrinks it each frame, and
 * deactivates it on arrival.
 */
#include "game/ui/CurrencyUIEffect.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/input/PointerWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameLogicController.h"
#include "game/pools/ObjectPoolManager.h"

#include <algorithm>

namespace nightfold {

void CurrencyUIEffect::describe(nf::ComponentType& type) {
    type.field("currency", &CurrencyUIEffect::currency);
    type.field("holdSeconds", &CurrencyUIEffect::holdSeconds);
    type.field("flightSeconds", &CurrencyUIEffect::flightSeconds);
}

// The payer shows the effect first and places it after, so the flight starts from wherever the
// effect is at its first update.
void CurrencyUIEffect::onEnable() {
    // Pooled effects are reused, so the last flight's start, target and shrunken scale must be
    // cleared here.
    elapsed_ = 0;
    from_.reset();
    farmPoint_.reset();
    object().transform().setLocalScale({1, 1, 1});
}

void CurrencyUIEffect::update() {
    if (!from_)
        from_ = object().transform().position();
    elapsed_ += time().unscaledDeltaTime();
    // With the default times, 0.55 s after enabling gives (0.55 - 0.25) / 0.6 = 0.5: halfway
    // there, at scale 0.8. The 0.01 floor avoids dividing by zero.
    const float t = std::clamp((elapsed_ - holdSeconds) / std::max(flightSeconds, 0.01f), 0.0f, 1.0f);
    // Asked again every frame, so the flight follows a target that moves on the screen.
    const nf::Vec3 to = Destination();
    const float eased = t * t * (3 - 2 * t);
    object().transform().setPosition(*from_ + (to - *from_) * eased);
    const float scale = 1 - 0.4f * eased;
    object().transform().setLocalScale({scale, scale, 1});
    if (t >= 1)
        object().setActive(false); // back to the pool
}

nf::Vec3 CurrencyUIEffect::Destination() const {
    // If the farm point cannot be projected or no canvas is found, the counter serves as the
    // target.
    if (farmPoint_)
        if (const auto screen = nf::worldToScreen(runtime(), *farmPoint_))
            if (const auto* rect = object().getComponent<nf::ui::RectTransform>())
                if (const nf::ui::Canvas* canvas = rect->canvas()) {
                    const nf::Vec2 p = canvas->screenToCanvas(*screen);
                    return {p.x, p.y, 0};
                }
    if (const GameLogicController* game = GameLogicController::Instance())
        if (nf::Object* counter = game->GetItemRectTransform(currency))
            return counter->transform().position();
    return *from_ + nf::Vec3{0, 120, 0}; // no counter: rise and vanish
}

nf::Object* ShowCurrencyEffect(const nf::Component* caller, CurrencyType currency, const nf::Object* at,
                               std::optional<nf::Vec2> farmPoint) {
    nf::Object* effect = currency == CurrencyType::Coin
                             ? ObjecPoolManagerExtension::SpawnCoinUIEffectAtCurrencyType(caller)
                             : ObjecPoolManagerExtension::SpawnDiamondUIEffectAtCurrencyType(caller);
    if (!effect)
        return nullptr;
    if (at)
        effect->transform().setPosition(at->transform().position());
    effect->setActive(true);
    // Only after activation, because onEnable clears the farm target.
    if (farmPoint)
        if (auto* flight = effect->getComponent<CurrencyUIEffect>())
            flight->LandOnFarm(*farmPoint);
    return effect;
}

} // namespace nightfold
