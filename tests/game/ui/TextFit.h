#pragma once
// The text-fit check: every text a player sees under a root, laid out as drawn (at its best-fit
// size when it has one), must fit its box: no line wider than the box, no more lines than the box
// is tall, no word split between letters; and its ink must keep clear of the icons beside it (a
// price touching its coin reads as one blot). A text scrolled out of its list, or one whose box is
// drawn over by nothing else, is judged like any other: only what a mask hides is left out (a
// slot half out of its list counts only for the part the list shows).

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace nightfold::testing {

struct TextFitProblem {
    std::string path, what;
};

namespace textfit {

inline bool shown(const nf::Component* c) {
    return c && c->isActiveAndEnabled();
}

// Whether a mask above `o` hides its centre (a slot scrolled out of its list).
inline bool masked(const nf::Object& o) {
    const auto* rect = o.getComponent<nf::ui::RectTransform>();
    if (!rect)
        return false;
    const nf::Vec2 centre = rect->worldCenter();
    for (const nf::Object* p = o.parent(); p; p = p->parent())
        if (const auto* mask = p->getComponent<nf::ui::RectMask>(); shown(mask))
            if (const auto* r = p->getComponent<nf::ui::RectTransform>();
                r && !r->worldBounds().contains(centre))
                return true;
    return false;
}

// What is drawn of `o`'s rectangle: its bounds cut down by every mask above it; none when a mask
// hides it all.
inline std::optional<nf::ui::Rect> visibleBounds(const nf::Object& o, nf::ui::Rect bounds) {
    for (const nf::Object* p = o.parent(); p; p = p->parent())
        if (const auto* mask = p->getComponent<nf::ui::RectMask>(); shown(mask))
            if (const auto* r = p->getComponent<nf::ui::RectTransform>()) {
                const nf::ui::Rect m = r->worldBounds();
                const float x0 = std::max(bounds.x, m.x), y0 = std::max(bounds.y, m.y);
                const float x1 = std::min(bounds.x + bounds.width, m.x + m.width);
                const float y1 = std::min(bounds.y + bounds.height, m.y + m.height);
                if (x1 <= x0 || y1 <= y0)
                    return std::nullopt;
                bounds = {x0, y0, x1 - x0, y1 - y0};
            }
    return bounds;
}

inline bool overlaps(const nf::ui::Rect& a, const nf::ui::Rect& b, float gap) {
    return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
           b.y < a.y + a.height + gap;
}

inline bool contains(const nf::ui::Rect& outer, const nf::ui::Rect& inner) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.width <= outer.x + outer.width + 0.5f &&
           inner.y + inner.height <= outer.y + outer.height + 0.5f;
}

template <class T> void collect(const nf::Object& o, std::vector<const T*>& out) {
    if (!o.activeInHierarchy() || o.isDestroyed())
        return;
    if (const auto* c = o.getComponent<T>(); shown(c))
        out.push_back(c);
    for (size_t i = 0; i < o.childCount(); ++i)
        collect(o.child(i), out);
}

} // namespace textfit

// The problems of every shown text under `root`; `gap` is the least room, in canvas pixels, between
// a text's ink and an icon beside it.
inline std::vector<TextFitProblem> checkTextFit(const nf::Object& root, float gap = 4) {
    using namespace textfit;
    std::vector<const nf::ui::Text*> texts;
    std::vector<const nf::ui::Image*> images;
    collect(root, texts);
    collect(root, images);
    std::vector<TextFitProblem> problems;
    for (const nf::ui::Text* text : texts) {
        if (text->text().empty() || masked(text->object()))
            continue;
        const auto* rect = text->object().getComponent<nf::ui::RectTransform>();
        if (!rect || !text->font())
            continue;
        const std::string path = text->object().path() + " \"" + text->text() + "\"";
        const nf::ui::Rect box = rect->rect();
        const nf::ui::TextLayout layout = text->drawnLayout(box.size());
        if (layout.width > box.width + 0.5f)
            problems.push_back({path, "runs " + std::to_string(int(layout.width - box.width + 0.5f)) +
                                          " px past its box's width"});
        if (layout.height > box.height + std::max(2.0f, layout.lineHeight * 0.15f))
            problems.push_back(
                {path, std::to_string(layout.lines.size()) + " lines do not fit its box's height"});
        if (nf::ui::splitsAWord(layout))
            problems.push_back({path, "wraps inside a word"});
        // The ink: the widest line and the block of lines where the alignment puts them, in canvas
        // pixels (the rectangle's world bounds scale with any animation above it).
        const nf::ui::Rect world = rect->worldBounds();
        const float s = box.width > 0 ? world.width / box.width : 1;
        const float inkWidth = std::min(layout.width, box.width) * s;
        const float inkHeight = std::min(layout.height, box.height) * s;
        const nf::ui::Rect whole{world.x +
                                     (world.width - inkWidth) * nf::ui::anchorFractionX(text->alignment),
                                 world.y + world.height - inkHeight -
                                     (world.height - inkHeight) * nf::ui::anchorFractionY(text->alignment),
                                 inkWidth, inkHeight};
        // What a mask above it leaves of the ink (a label of a slot half out of its list).
        const auto shownInk = visibleBounds(text->object(), whole);
        if (!shownInk)
            continue;
        const nf::ui::Rect ink = *shownInk;
        for (const nf::ui::Image* image : images) {
            if (!image->activeSprite() || image->color.a <= 0 || masked(image->object()))
                continue;
            const auto* ir = image->object().getComponent<nf::ui::RectTransform>();
            if (!ir)
                continue;
            const auto drawn = visibleBounds(image->object(), ir->worldBounds());
            if (!drawn)
                continue;
            const nf::ui::Rect picture = *drawn;
            // A picture the text sits on (a button, a pill, a frame) is its background, not an icon.
            if (contains(picture, ink) || !overlaps(picture, ink, gap * s))
                continue;
            // An icon drawn over a corner of a big background it shares with the text: the text
            // must still keep clear of it. Only pictures that are the text's ancestors' own do not count.
            bool own = false;
            for (const nf::Object* p = text->object().parent(); p && !own; p = p->parent())
                own = p == &image->object();
            if (!own)
                problems.push_back({path, "touches " + image->object().path()});
        }
    }
    return problems;
}

inline std::string describe(const std::vector<TextFitProblem>& problems) {
    std::string out;
    for (const auto& p : problems)
        out += "  " + p.path + ": " + p.what + "\n";
    return out;
}

} // namespace nightfold::testing
