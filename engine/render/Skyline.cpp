/*
 * Keeps the page as runs sorted by x that cover the whole width without gaps, from reset onwards.
 * Placing a rectangle tries each run's left edge as a candidate, then rebuilds the run list around
 * the winner, and a failed attempt leaves the runs untouched.
 */
#include "engine/render/Skyline.h"

#include <algorithm>

namespace nf::render {

void Skyline::reset(int width) {
    width_ = width;
    runs_.assign(1, {0, width, 0});
}

bool Skyline::place(int w, int h, int height, int& outX, int& outY) {
    if (w <= 0 || h <= 0 || w > width_)
        return false;
    int bestY = height, bestX = 0;
    bool found = false;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const int x = runs_[i].x;
        if (x + w > width_)
            break;
        // The rectangle rests on the highest run under its columns.
        int y = 0;
        for (std::size_t j = i; j < runs_.size() && runs_[j].x < x + w; ++j)
            y = std::max(y, runs_[j].y);
        // The strict comparison keeps the earlier candidate on a tie, which is the leftmost since
        // x only grows.
        if (y + h <= height && (!found || y < bestY)) {
            found = true;
            bestY = y;
            bestX = x;
        }
    }
    if (!found)
        return false;
    // The runs under the new rectangle make way for one at its top.
    std::vector<Run> next;
    next.reserve(runs_.size() + 2);
    for (const Run& r : runs_) {
        const int end = r.x + r.width;
        if (end <= bestX || r.x >= bestX + w) {
            next.push_back(r);
            continue;
        }
        if (r.x < bestX)
            next.push_back({r.x, bestX - r.x, r.y});
        // Of the runs under the rectangle just the one starting at bestX adds the new run, so it
        // enters once. Placing 4 x 3 on an empty page 10 wide gives {0, 4, 3} and {4, 6, 0}.
        if (r.x <= bestX)
            next.push_back({bestX, w, bestY + h});
        if (end > bestX + w)
            next.push_back({bestX + w, end - bestX - w, r.y});
    }
    // Neighbours of one height are one run.
    runs_.clear();
    for (const Run& r : next)
        if (!runs_.empty() && runs_.back().y == r.y && runs_.back().x + runs_.back().width == r.x)
            runs_.back().width += r.width;
        else
            runs_.push_back(r);
    outX = bestX;
    outY = bestY;
    return true;
}

int Skyline::top() const {
    int top = 0;
    for (const Run& r : runs_)
        top = std::max(top, r.y);
    return top;
}

} // namespace nf::render
