#pragma once
// Packs rectangles onto an atlas page of a fixed width: each goes as low as it fits, then as far
// left. The page's skyline — how high it is filled at each column — is kept as runs of columns,
// so a tall narrow picture takes only its own columns, not a whole shelf across the page.

#include <vector>

namespace nf::render {

class Skyline {
public:
    explicit Skyline(int width = 0) { reset(width); }

    // Empties the page.
    void reset(int width);
    // The lowest place (then the leftmost) for a w x h rectangle whose top stays at or below
    // `height`, taken; false, taking nothing, when there is none.
    bool place(int w, int h, int height, int& x, int& y);
    // The highest row filled.
    int top() const;

private:
    struct Run {
        int x, width, y; // columns x .. x + width are filled up to row y
    };
    std::vector<Run> runs_;
    int width_ = 0;
};

} // namespace nf::render
