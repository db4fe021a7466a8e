#pragma once
// Where a value pop-up rises, so that every one can be read: several rising at once from one spot
// (a beast tapped fast, eggs collected together) fan out instead of stacking, and none rises under
// the HUD. The HUD's rectangles come from whoever draws it (the UI manager says where its pieces
// are, in world units, each time a pop-up is placed).

#include "engine/core/Math.h"

#include <functional>
#include <vector>

namespace nightfold {

struct WorldRect {
    nf::Vec2 min, max;
};

class PopUpPlacement {
public:
    // The room one pop-up takes as it rises: its width and height, and how far it climbs above the
    // point it is placed at (the pop-up templates' pill and animation).
    static constexpr float kWidth = 1.5f, kHeight = 0.6f, kRise = 1.3f;
    // Where a pop-up's picture starts above the point it is placed at.
    static constexpr float kStart = 0.5f;

    // Where the HUD is now, in world units; none set: nothing to keep clear of.
    static void SetKeepOut(std::function<void(std::vector<WorldRect>&)> source);

    // The point to show a pop-up at, wanted at `at`, given where the pictures of the pop-ups still
    // rising are now (they keep rising, so a new one clear of them now stays clear).
    static nf::Vec2 Place(nf::Vec2 at, const std::vector<nf::Vec2>& rising);

private:
    static nf::Vec2 ClearOfHud(nf::Vec2 at, const std::vector<WorldRect>& hud);
};

} // namespace nightfold
