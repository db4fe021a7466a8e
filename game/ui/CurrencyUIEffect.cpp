#include "game/ui/CurrencyUIEffect.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "game/flow/GameLogicController.h"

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
    elapsed_ = 0;
    from_.reset();
    object().transform().setLocalScale({1, 1, 1});
}

void CurrencyUIEffect::update() {
    if (!from_)
        from_ = object().transform().position();
    elapsed_ += time().unscaledDeltaTime();
    const float t = std::clamp((elapsed_ - holdSeconds) / std::max(flightSeconds, 0.01f), 0.0f, 1.0f);
    nf::Vec3 to = *from_ + nf::Vec3{0, 120, 0}; // no counter: rise and vanish
    if (const GameLogicController* game = GameLogicController::Instance())
        if (nf::Object* counter = game->GetItemRectTransform(currency))
            to = counter->transform().position();
    const float eased = t * t * (3 - 2 * t);
    object().transform().setPosition(*from_ + (to - *from_) * eased);
    const float scale = 1 - 0.4f * eased;
    object().transform().setLocalScale({scale, scale, 1});
    if (t >= 1)
        object().setActive(false); // back to the pool
}

} // namespace nightfold
