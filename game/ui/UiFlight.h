#pragma once
// A picture that flies across a panel to show where something went: a bought animal hops from
// its buy button into the house of the shop, which gives a little punch as it lands. It runs in
// real time (the panels that show it may pause the farm) and hides itself at the end.

#include "engine/core/Object.h"
#include "engine/render/DrawList.h"

#include <memory>

namespace nf {
class ComponentType;
}

namespace nightfold {

class UiFlight : public nf::Cloneable<UiFlight> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "UiFlight";

    // ---- set in the template
    nf::Handle<nf::Object> target; // where it lands; its animator's "Punch" plays on arrival
    float seconds = 0.6f;
    float arc = 140; // canvas pixels the path bows upward at its middle

    // Shows `sprite` at `from` and flies it to the target; a flight in progress starts again.
    void Launch(std::shared_ptr<const nf::render::Sprite> sprite, const nf::Object& from);
    bool Flying() const { return object().activeSelf(); }

protected:
    void update() override;

private:
    nf::Vec3 from_{}, to_{};
    float elapsed_ = 0;
};

} // namespace nightfold
