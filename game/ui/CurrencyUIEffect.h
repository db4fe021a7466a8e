#pragma once
// The coin (or diamond) effect of a gain on a panel: a few coins that fly, in real time, from where
// the panel placed them (the button that earned them, the reward's picture) to the counter of
// their currency on the HUD, then go back to their pool. Paused games still see it: panels pay
// while the clock stands still. The pools put it on the effects canvas, above the panels. A gain
// that lands on the farm instead (a diamond to pick up) flies to its spot there.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/content/Enums.h"

#include <optional>

namespace nf {
class ComponentType;
}

namespace nightfold {

class CurrencyUIEffect : public nf::Cloneable<CurrencyUIEffect> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "CurrencyUIEffect";

    // ---- set in the template
    ItemType currency = ItemType::Coin; // the counter it flies to
    float holdSeconds = 0.25f;          // a moment where it was paid
    float flightSeconds = 0.6f;

    float Elapsed() const { return elapsed_; }
    // Flies to this world point of the farm instead of the counter.
    void LandOnFarm(nf::Vec2 world) { farmPoint_ = world; }

protected:
    void onEnable() override;
    void update() override;

private:
    nf::Vec3 Destination() const;

    float elapsed_ = 0;
    std::optional<nf::Vec3> from_;
    std::optional<nf::Vec2> farmPoint_;
};

// The effect of `currency` (coins for Coin, diamonds for any other) from the pool, shown at `at`
// and flying to its counter, or to `farmPoint` on the farm; none when the pool has no such effect.
nf::Object* ShowCurrencyEffect(const nf::Component* caller, CurrencyType currency, const nf::Object* at,
                               std::optional<nf::Vec2> farmPoint = std::nullopt);

} // namespace nightfold
