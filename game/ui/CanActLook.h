#pragma once
// The look of a button whose action cannot succeed now (a price the player cannot pay, a stock too
// small to sell): drawn through the grey material, the look of a greyed HUD button, with its price
// in the danger colour. It still takes the tap, so the click the rules ask for still sounds (and a
// tutorial step that ends on the tap still ends). The component sits on the button in the template
// and names the price it turns red; a panel says what can act each time its funds change.

#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace nf {
class ComponentType;
}

namespace nightfold {

class CanActLook : public nf::Cloneable<CanActLook> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "CanActLook";

    static constexpr nf::Color kDanger{0.886f, 0.333f, 0.247f, 1}; // #E2553F

    // The price or amount that turns red; may be none.
    nf::Handle<nf::ui::Text> price;

    void Show(bool canAct);
    bool CanAct() const { return canAct_; }

protected:
    void awake() override;

private:
    bool canAct_ = true;
    nf::Color normal_{1, 1, 1, 1};
};

// Shows `canAct` on the button's CanActLook; a button without one only has its picture greyed.
void SetCanAct(const nf::Handle<nf::Object>& button, bool canAct);

} // namespace nightfold
