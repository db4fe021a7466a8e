/*
 * Boils the clock's state down to two flags each frame and redraws only when the pair differs from
 * the last one drawn.
 */
#include "game/ui/NightfallHud.h"

#include "engine/core/ComponentRegistry.h"
#include "game/flow/DayNightControl.h"
#include "game/ui/PanelWidgets.h"

namespace nightfold {

void NightfallHud::describe(nf::ComponentType& type) {
    type.field("clock", &NightfallHud::clock);
    type.field("sunIcon", &NightfallHud::sunIcon);
    type.field("moonIcon", &NightfallHud::moonIcon);
    type.field("warning", &NightfallHud::warning);
    type.field("warnSeconds", &NightfallHud::warnSeconds);
}

void NightfallHud::update() {
    const DayNightControl* c = clock.get();
    if (!c)
        return;
    const bool night = !c->isDay();
    // The arrow runs at a steady speed toward the night's mark; the warning covers its last stretch.
    const float toNight = c->SecondsToNightfall();
    // With the default of 6, the warning is up from 6 seconds left down to 0; a negative time
    // keeps it off.
    Show(night, !night && toNight >= 0 && toNight <= warnSeconds);
}

void NightfallHud::Show(bool night, bool warn) {
    // Until shown_ is set the pair is drawn regardless: a first (false, false) would equal the
    // initial fields and be skipped.
    if (shown_ && night == night_ && warn == warning_)
        return;
    shown_ = true;
    night_ = night;
    warning_ = warn;
    SetShown(sunIcon, !night);
    SetShown(moonIcon, night);
    SetShown(warning, warn);
}

} // namespace nightfold
