#pragma once
// The HUD's telling of the night: the day pill shows the moon instead of the sun while it is
// night, and a short warning comes up as the clock's arrow nears nightfall: beasts are coming. It
// reads the day/night clock every frame and changes what it shows only when that changes.

#include "engine/core/Object.h"

namespace nf {
class ComponentType;
}

namespace nightfold {

class DayNightControl;

class NightfallHud : public nf::Cloneable<NightfallHud> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "NightfallHud";

    // ---- set in the scene
    nf::Handle<DayNightControl> clock;
    nf::Handle<nf::Object> sunIcon, moonIcon; // the day pill's two pictures
    nf::Handle<nf::Object> warning;           // "beasts are coming"
    float warnSeconds = 6;                    // how long before nightfall the warning shows

    bool Warning() const { return warning_; }

protected:
    void update() override;

private:
    void Show(bool night, bool warn);

    bool shown_ = false, night_ = false, warning_ = false;
};

} // namespace nightfold
