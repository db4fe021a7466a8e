#include "game/pools/PopUpPlacement.h"

#include <cmath>

namespace nightfold {

namespace {

std::function<void(std::vector<WorldRect>&)>& keepOutSource() {
    static std::function<void(std::vector<WorldRect>&)> source;
    return source;
}

// The places tried in turn around the wanted point: the point itself, above it, then to each side
// (a pill's width away) and higher, so a burst of pop-ups fans out like a small bouquet.
constexpr nf::Vec2 kFan[] = {{0, 0},        {0, 0.6f}, {1.5f, 0},    {-1.5f, 0},   {1.5f, 0.6f},
                             {-1.5f, 0.6f}, {0, 1.2f}, {1.5f, 1.2f}, {-1.5f, 1.2f}};

bool overlaps(nf::Vec2 a, nf::Vec2 b) {
    return std::fabs(a.x - b.x) < PopUpPlacement::kWidth * 0.9f &&
           std::fabs(a.y - b.y) < PopUpPlacement::kHeight * 0.8f;
}

} // namespace

void PopUpPlacement::SetKeepOut(std::function<void(std::vector<WorldRect>&)> source) {
    keepOutSource() = std::move(source);
}

nf::Vec2 PopUpPlacement::Place(nf::Vec2 at, const std::vector<nf::Vec2>& rising) {
    // Where the HUD is, asked once for every place tried.
    static std::vector<WorldRect> hud;
    hud.clear();
    if (keepOutSource())
        keepOutSource()(hud);
    nf::Vec2 chosen = ClearOfHud(at, hud);
    for (nf::Vec2 step : kFan) {
        const nf::Vec2 candidate = ClearOfHud(at + step, hud);
        bool free = true;
        for (nf::Vec2 other : rising)
            free = free && !overlaps(candidate + nf::Vec2{0, kStart}, other);
        if (free) {
            chosen = candidate;
            break;
        }
    }
    return chosen;
}

nf::Vec2 PopUpPlacement::ClearOfHud(nf::Vec2 at, const std::vector<WorldRect>& hud) {
    // Twice over: moving clear of one piece may bring the pop-up under another.
    for (int pass = 0; pass < 2; ++pass)
        for (const WorldRect& r : hud) {
            // The room the pop-up takes from where it appears to the top of its rise.
            const float x0 = at.x - kWidth / 2, x1 = at.x + kWidth / 2;
            const float y0 = at.y - kHeight / 2, y1 = at.y + kRise + kHeight / 2;
            if (x1 <= r.min.x || x0 >= r.max.x || y1 <= r.min.y || y0 >= r.max.y)
                continue;
            // The shorter way out: down below the piece, or sideways past its nearer edge.
            const float down = y1 - r.min.y;
            const float left = x1 - r.min.x, right = r.max.x - x0;
            if (down <= std::min(left, right))
                at.y -= down;
            else if (left <= right)
                at.x -= left;
            else
                at.x += right;
        }
    return at;
}

} // namespace nightfold
