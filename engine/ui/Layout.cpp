/*
 * Measures and places the children of rows, columns and grids, one axis at a time.
 * computeLayoutSizes merges what an object's group, graphics and LayoutElement ask for; a group's
 * calculate adds up its children, and its arrange divides the real size among them through
 * setChildAlongAxis. ContentSizeFitter goes the other way and sets a rectangle's own size from
 * what it asks for. The width has to be settled before the height is measured, because a flexible
 * grid counts its rows from its current width. The addLayoutInputs methods feed the settings that
 * affect these results into a LayoutKey.
 */
#include "engine/ui/Layout.h"

#include "engine/core/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace nf::ui {

namespace {
float along(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
} // namespace

void LayoutElement::describe(ComponentType& type) {
    type.field("ignoreLayout", &LayoutElement::ignoreLayout);
    type.field("minWidth", &LayoutElement::minWidth);
    type.field("minHeight", &LayoutElement::minHeight);
    type.field("preferredWidth", &LayoutElement::preferredWidth);
    type.field("preferredHeight", &LayoutElement::preferredHeight);
    type.field("flexibleWidth", &LayoutElement::flexibleWidth);
    type.field("flexibleHeight", &LayoutElement::flexibleHeight);
}

void LayoutGroup::describe(ComponentType& type) {
    type.custom("padding", [](Component& c, const Json& v, FieldContext&, std::string& error) {
        // [left, right, top, bottom] or one number for all four.
        auto& p = dynamic_cast<LayoutGroup&>(c).padding;
        // A single number fills all four sides, so 8 means the same as [8, 8, 8, 8].
        if (v.is_number()) {
            p.left = p.right = p.top = p.bottom = v.get<float>();
            return true;
        }
        float values[4] = {0, 0, 0, 0};
        if (!detail::readFloats(v, values, 4, 4, error))
            return false;
        p = {values[0], values[1], values[2], values[3]};
        return true;
    });
    type.field("childAlignment", &LayoutGroup::childAlignment);
}

void HorizontalOrVerticalLayoutGroup::describe(ComponentType& type) {
    // The base fields are registered first, so padding and childAlignment can be set on rows and
    // columns as well.
    LayoutGroup::describe(type);
    type.field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
    type.field("controlChildWidth", &HorizontalOrVerticalLayoutGroup::controlChildWidth);
    type.field("controlChildHeight", &HorizontalOrVerticalLayoutGroup::controlChildHeight);
    type.field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
    type.field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
}

void GridLayoutGroup::describe(ComponentType& type) {
    LayoutGroup::describe(type);
    type.field("cellSize", &GridLayoutGroup::cellSize);
    type.field("spacing", &GridLayoutGroup::spacing);
    type.field("startAxis", &GridLayoutGroup::startAxis);
    type.field("constraint", &GridLayoutGroup::constraint);
    type.field("constraintCount", &GridLayoutGroup::constraintCount);
    type.field("shrinkCellsToFit", &GridLayoutGroup::shrinkCellsToFit);
    type.field("shortCellSize", &GridLayoutGroup::shortCellSize);
}

void ContentSizeFitter::describe(ComponentType& type) {
    type.field("horizontalFit", &ContentSizeFitter::horizontalFit);
    type.field("verticalFit", &ContentSizeFitter::verticalFit);
}

// ignoreLayout belongs in the key although it is no size, since it decides whether the parent's
// group places this object at all.
void LayoutElement::addLayoutInputs(LayoutKey& key) const {
    key.add(ignoreLayout);
    for (float v : {minWidth, minHeight, preferredWidth, preferredHeight, flexibleWidth, flexibleHeight})
        key.add(v);
}

void LayoutGroup::addLayoutInputs(LayoutKey& key) const {
    for (float v : {padding.left, padding.right, padding.top, padding.bottom})
        key.add(v);
    key.add(int(childAlignment));
}

void HorizontalOrVerticalLayoutGroup::addLayoutInputs(LayoutKey& key) const {
    LayoutGroup::addLayoutInputs(key);
    // Rows and columns share this class, so the direction has to tell apart two groups whose other
    // settings are equal.
    key.add(vertical_);
    key.add(spacing);
    for (bool b : {controlChildWidth, controlChildHeight, childForceExpandWidth, childForceExpandHeight})
        key.add(b);
}

void GridLayoutGroup::addLayoutInputs(LayoutKey& key) const {
    LayoutGroup::addLayoutInputs(key);
    key.add(cellSize);
    key.add(spacing);
    key.add(int(startAxis));
    key.add(int(constraint));
    key.add(constraintCount);
    key.add(shrinkCellsToFit);
    key.add(shortCellSize);
}

void ContentSizeFitter::addLayoutInputs(LayoutKey& key) const {
    key.add(int(horizontalFit));
    key.add(int(verticalFit));
}

// Fills out in child order, which is the order groups place them in, after dropping whatever it
// held. Inactive or destroyed children and those without a RectTransform take no place, so they
// leave no gap either.
void layoutChildren(const Object& parent, std::vector<RectTransform*>& out) {
    out.clear();
    for (size_t i = 0; i < parent.childCount(); ++i) {
        Object& child = parent.child(i);
        if (!child.activeInHierarchy() || child.isDestroyed())
            continue;
        auto* rect = child.getComponent<RectTransform>();
        if (!rect)
            continue;
        // A disabled LayoutElement does not count, so its child is laid out like the others.
        if (auto* e = child.getComponent<LayoutElement>(); e && e->enabled() && e->ignoreLayout)
            continue;
        out.push_back(rect);
    }
}

// Sources are merged in a fixed order. The group gives the starting sizes, active graphics can
// only raise them, and an enabled LayoutElement then replaces them outright.
RectTransform::LayoutSizes computeLayoutSizes(const RectTransform& rect, int axis) {
    RectTransform::LayoutSizes s;
    const Object& o = rect.object();
    if (auto* group = o.getComponent<LayoutGroup>(); group && group->enabled()) {
        std::vector<RectTransform*> children;
        layoutChildren(o, children);
        s = group->calculate(axis, rect, children);
    }
    for (size_t i = 0; i < o.componentCount(); ++i) {
        Component& c = o.componentAt(i);
        if (!c.isActiveAndEnabled())
            continue;
        if (auto* g = componentCast<Graphic>(&c)) {
            RectTransform::LayoutSizes gs;
            if (g->layoutSizes(axis, rect, gs)) {
                s.min = std::max(s.min, gs.min);
                s.preferred = std::max(s.preferred, gs.preferred);
                s.flexible = std::max(s.flexible, gs.flexible);
            }
        }
    }
    if (auto* e = o.getComponent<LayoutElement>(); e && e->enabled()) {
        const float mn = axis == 0 ? e->minWidth : e->minHeight;
        const float pr = axis == 0 ? e->preferredWidth : e->preferredHeight;
        const float fl = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        // A negative value means not set, while zero is a real answer. A preferred width of 80
        // here replaces 120 from the group, even though it is smaller.
        if (mn >= 0)
            s.min = mn;
        if (pr >= 0)
            s.preferred = pr;
        if (fl >= 0)
            s.flexible = fl;
    }
    // Keeps preferred from falling below min: an element asking for min 100 and preferred 80 ends
    // with 100 for both. The interpolation in arrange counts on that order.
    s.preferred = std::max(s.min, s.preferred);
    return s;
}

// Places a child by the distance of its near edge from the parent's left or top edge. Only values
// on the given axis change, so the two axes can be arranged in separate passes.
void setChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    Vec2 aMin = child.anchorMin(), aMax = child.anchorMax(), delta = child.sizeDelta();
    Vec2 pos = child.anchoredPosition();
    if (axis == 0) {
        // With both anchors on the same edge the child no longer stretches with its parent, so
        // sizeDelta is its actual size.
        aMin.x = aMax.x = 0;
        delta.x = size;
        // anchoredPosition locates the pivot, not the edge: position 10, size 40 and pivot 0.5
        // give 30.
        pos.x = position + size * child.pivot().x;
    } else {
        aMin.y = aMax.y = 1;
        delta.y = size;
        // y runs up but position counts down from the top, hence the sign and the part of the size
        // above the pivot: position 10, size 40 and pivot 0.5 give -30.
        pos.y = -position - size * (1 - child.pivot().y);
    }
    child.setAnchors(aMin, aMax);
    child.setSizeDelta(delta);
    child.setAnchoredPosition(pos);
}

// ---------------------------------------------------------------- rows and columns

RectTransform::LayoutSizes HorizontalOrVerticalLayoutGroup::childSizes(const RectTransform& child,
                                                                       int axis) const {
    // Reports what one child asks for as this group sees it. Both calculate and arrange go through
    // here, so the totals match the sizes handed out.
    const bool control = axis == 0 ? controlChildWidth : controlChildHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    RectTransform::LayoutSizes s;
    if (control) {
        s = child.layoutSizes(axis);
    } else {
        // A child the group does not resize asks for exactly the size it has now, with no room to
        // shrink or grow.
        const float size = along(child.size(), axis);
        s = {size, size, 0};
    }
    // Forced expansion gives a weight of at least 1; a child that already has a larger weight
    // keeps it.
    if (expand)
        s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

// Along the main axis children add up; across it the largest one decides. Three children
// preferring 50 with spacing 10 and padding 5 on both sides need 10 + 3 * 60 - 10 = 180.
RectTransform::LayoutSizes
HorizontalOrVerticalLayoutGroup::calculate(int axis, const RectTransform&,
                                           const std::vector<RectTransform*>& children) const {
    const float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    const bool main = axis == (vertical_ ? 1 : 0);
    RectTransform::LayoutSizes total{pad, pad, 0};
    for (const RectTransform* child : children) {
        const auto s = childSizes(*child, axis);
        if (main) {
            total.min += s.min + spacing;
            total.preferred += s.preferred + spacing;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min + pad);
            total.preferred = std::max(total.preferred, s.preferred + pad);
            total.flexible = std::max(total.flexible, s.flexible);
        }
    }
    // The loop added spacing after the last child too, so one is taken back. With no children
    // nothing was added and the result stays at the padding.
    if (main && !children.empty()) {
        total.min -= spacing;
        total.preferred -= spacing;
    }
    total.preferred = std::max(total.min, total.preferred);
    return total;
}

// Across the main axis a child is sized on its own against the inner room. Along it, the children
// share the group's size and follow one another from the left or top padding.
void HorizontalOrVerticalLayoutGroup::arrange(int axis, RectTransform& self,
                                              const std::vector<RectTransform*>& children) const {
    const float size = along(self.size(), axis);
    const bool control = axis == 0 ? controlChildWidth : controlChildHeight;
    const float align = axis == 0 ? anchorFractionX(childAlignment) : anchorFractionY(childAlignment);
    const float start = axis == 0 ? padding.left : padding.top;
    const float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    const bool main = axis == (vertical_ ? 1 : 0);

    if (!main) {
        const float inner = size - pad;
        for (RectTransform* child : children) {
            const auto s = childSizes(*child, axis);
            // Without flexibility a child stops at its preferred size; with it the upper bound is
            // the whole size, so it fills the inner room. Inner 100 with min 20 and preferred 60
            // gives 60. The inner max keeps the upper bound from dropping below min, which
            // std::clamp does not allow.
            const float space =
                std::clamp(inner, s.min, std::max(s.min, s.flexible > 0 ? size : s.preferred));
            const float offset = start + (inner - space) * align;
            if (control) {
                setChildAlongAxis(*child, axis, offset, space);
            } else {
                // A child that is not controlled keeps its size and is only aligned within the
                // space it would have been given.
                const float current = along(child->size(), axis);
                setChildAlongAxis(*child, axis, offset + (space - current) * align, current);
            }
        }
        return;
    }

    const auto total = calculate(axis, self, children);
    float position = start;
    float flexMultiplier = 0;
    // Room beyond the preferred total either shifts the whole block by the alignment, when no
    // child is flexible, or is shared by weight. A size of 300 with preferred 180 and weights 1
    // and 2 gives 40 per weight, so the children grow by 40 and 80.
    const float surplus = size - total.preferred;
    if (surplus > 0) {
        if (total.flexible <= 0)
            position = start + surplus * align;
        else
            flexMultiplier = surplus / total.flexible;
    }
    float minMaxLerp = 0;
    // Between the two totals all children shrink by the same fraction of their own range: min 100,
    // preferred 200 and size 150 put them halfway. The test avoids dividing by zero, and the clamp
    // holds them at min when the group is smaller still, so they run past its end.
    if (total.min != total.preferred)
        minMaxLerp = clamp01((size - total.min) / (total.preferred - total.min));
    for (RectTransform* child : children) {
        const auto s = childSizes(*child, axis);
        const float childSize = lerp(s.min, s.preferred, minMaxLerp) + s.flexible * flexMultiplier;
        if (control) {
            setChildAlongAxis(*child, axis, position, childSize);
        } else {
            const float current = along(child->size(), axis);
            setChildAlongAxis(*child, axis, position + (childSize - current) * align, current);
        }
        // Advances by the space given, not by the child's own size, so children that keep their
        // size stay in their shares.
        position += childSize + spacing;
    }
}

// ---------------------------------------------------------------- grid

Vec2 GridLayoutGroup::cellSizeIn(const RectTransform& self) const {
    // A short cell height of zero or less turns the short cells off, and cellSize applies at any
    // height.
    if (shortCellSize.y <= 0)
        return cellSize;
    // The parent's height decides, not the grid's own, because the grid's height can itself follow
    // from its cells when a fitter sizes it.
    const Object* parent = self.object().parent();
    const auto* view = parent ? parent->getComponent<RectTransform>() : nullptr;
    if (!view)
        return cellSize;
    const float room = view->size().y - padding.top - padding.bottom;
    if (room >= cellSize.y)
        return cellSize;
    // The short cell takes the available height but never less than its own. With cells 300 high,
    // short cells 180 high and no padding, a parent of 240 gives 240 and a parent of 150 gives
    // 180.
    return {shortCellSize.x, std::max(shortCellSize.y, room)};
}

// Returns columns and rows, both at least 1 even for no children, so callers may divide by them. A
// fixed count is kept as it is, even when there are fewer children than that.
std::pair<int, int> GridLayoutGroup::gridShape(const RectTransform& self, size_t count) const {
    const int n = int(count);
    // Rounds up so that a partly filled line still counts: 7 children in 3 columns take 3 rows.
    auto ceilDiv = [](int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; };
    int cols = 1, rows = 1;
    switch (constraint) {
    case Constraint::FixedColumnCount:
        cols = std::max(1, constraintCount);
        rows = std::max(1, ceilDiv(n, cols));
        break;
    case Constraint::FixedRowCount:
        rows = std::max(1, constraintCount);
        cols = std::max(1, ceilDiv(n, rows));
        break;
    case Constraint::Flexible: {
        const float inner = self.size().x - padding.left - padding.right;
        // A column takes a cell and a gap, except that the last needs no gap, so one gap is added
        // to the room before dividing. Inner 320 with cells of 100 and gaps of 10 gives 330 / 110
        // = 3. The floor of 1 prevents dividing by zero, and the 0.001 stops rounding from losing
        // a column that fits exactly.
        const float step = std::max(1.0f, cellSizeIn(self).x + spacing.x);
        cols = std::max(1, int(std::floor((inner + spacing.x + 0.001f) / step)));
        rows = std::max(1, ceilDiv(n, cols));
        break;
    }
    }
    return {cols, rows};
}

RectTransform::LayoutSizes GridLayoutGroup::calculate(int axis, const RectTransform& self,
                                                      const std::vector<RectTransform*>& children) const {
    const int n = int(children.size());
    const Vec2 cell = cellSizeIn(self);
    RectTransform::LayoutSizes s;
    if (axis == 0) {
        const float pad = padding.left + padding.right;
        int minCols = 1, prefCols = 1;
        if (constraint == Constraint::FixedColumnCount) {
            minCols = prefCols = std::max(1, constraintCount);
        } else if (constraint == Constraint::FixedRowCount) {
            minCols = prefCols =
                std::max(1, (n + std::max(1, constraintCount) - 1) / std::max(1, constraintCount));
        } else {
            // A flexible grid can go down to one column but prefers a nearly square block: 10
            // children ask for 4 columns.
            prefCols = std::max(1, int(std::ceil(std::sqrt(double(n)))));
        }
        s.min = pad + float(minCols) * cell.x + float(minCols - 1) * spacing.x;
        s.preferred = pad + float(prefCols) * cell.x + float(prefCols - 1) * spacing.x;
    } else {
        const float pad = padding.top + padding.bottom;
        // gridShape never returns fewer than one row, so an empty grid is handled here and asks
        // for its padding alone.
        const int rows = n == 0 ? 0 : gridShape(self, children.size()).second;
        s.min = s.preferred = pad + float(rows) * cell.y + float(std::max(0, rows - 1)) * spacing.y;
    }
    s.preferred = std::max(s.min, s.preferred);
    return s;
}

void GridLayoutGroup::arrange(int axis, RectTransform& self,
                              const std::vector<RectTransform*>& children) const {
    // Beyond saving work, this keeps usedCols and usedRows at 1 or more, and both are divisors
    // below.
    if (children.empty())
        return;
    const auto [cols, rows] = gridShape(self, children.size());
    const int n = int(children.size());
    // Cells in use along each axis, for aligning the block inside the padding.
    int usedCols = 0, usedRows = 0;
    // Counts the lines that really hold children, so 2 children in a grid of 5 columns are aligned
    // as a block 2 wide. The axis filled first is capped by the child count and the other follows
    // from it.
    if (startAxis == Axis::Horizontal) {
        usedCols = std::min(cols, n);
        usedRows = (n + usedCols - 1) / usedCols;
    } else {
        usedRows = std::min(rows, n);
        usedCols = (n + usedRows - 1) / usedRows;
    }
    float cell = along(cellSizeIn(self), axis);
    const float gap = axis == 0 ? spacing.x : spacing.y;
    const int used = axis == 0 ? usedCols : usedRows;
    const float inner =
        along(self.size(), axis) - (axis == 0 ? padding.left + padding.right : padding.top + padding.bottom);
    // Only the width shrinks, and the gaps keep their size: 4 cells of 100 with gaps of 10 need
    // 430, so in 350 they become (350 - 30) / 4 = 80. The max keeps cells from turning negative
    // when the gaps alone are too wide.
    if (axis == 0 && shrinkCellsToFit && float(used) * cell + float(used - 1) * gap > inner)
        cell = std::max(0.0f, (inner - float(used - 1) * gap) / float(used));
    const float required = float(used) * cell + float(used - 1) * gap;
    const float align = axis == 0 ? anchorFractionX(childAlignment) : anchorFractionY(childAlignment);
    // A block larger than the inner room makes the difference negative, so it overflows at the
    // end, at the start or at both, according to the alignment.
    const float start = (axis == 0 ? padding.left : padding.top) + (inner - required) * align;
    for (int i = 0; i < n; ++i) {
        // Child 5 with 3 columns filled row by row sits at column 2, row 1; with 3 rows filled
        // column by column it sits at column 1, row 2.
        const int col = startAxis == Axis::Horizontal ? i % usedCols : i / usedRows;
        const int row = startAxis == Axis::Horizontal ? i / usedCols : i % usedRows;
        const int index = axis == 0 ? col : row;
        setChildAlongAxis(*children[size_t(i)], axis, start + float(index) * (cell + gap), cell);
    }
}

// ---------------------------------------------------------------- fitter

void ContentSizeFitter::fit(RectTransform& rect, int axis) const {
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained)
        return;
    // The sizes come from the rectangle's own content, and only the given axis is written, so one
    // axis can be fitted while the other keeps the size it has.
    const auto& s = rect.layoutSizes(axis);
    rect.setSizeOnAxis(axis, mode == FitMode::MinSize ? s.min : s.preferred);
}

} // namespace nf::ui
