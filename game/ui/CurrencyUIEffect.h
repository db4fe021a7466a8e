#pragma once
// The coin (or diamond) effect of a reward paid on a panel: a few coins that fly, in real time,
// from where the panel placed them to the counter of their currency on the HUD, then go back to
// their pool. Paused games still see it: panels pay while the clock stands still.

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

protected:
    void onEnable() override;
    void update() override;

private:
    float elapsed_ = 0;
    std::optional<nf::Vec3> from_;
};

} // namespace nightfold
