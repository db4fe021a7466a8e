#pragma once
// Automatic layout: groups that place their children in a row, a column or a grid, elements that
// say how big they want to be, and a fitter that sizes a rectangle to its content (a list of pooled
// slots inside a scroll view, a tool-tip box around its text).
//
// Each axis is done in two passes, widths first so that wrapped text knows its width before
// heights are asked: bottom-up every rectangle works out its minimum, preferred and flexible size
// (from its graphics, its group and its LayoutElement, in rising order of say), then top-down
// fitters size themselves and groups place their children.

#include "engine/ui/LayoutKey.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <vector>

namespace nf::ui {

class LayoutElement : public Cloneable<LayoutElement>, public LayoutInputs {
public:
    static void describe(ComponentType& type);
    static constexpr std::string_view kTypeName = "LayoutElement";
    void addLayoutInputs(LayoutKey& key) const override;

    // Left out of its parent's group entirely.
    bool ignoreLayout = false;
    // Negative: no say on that value.
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component, public LayoutInputs {
public:
    static void describe(ComponentType& type);
    void addLayoutInputs(LayoutKey& key) const override;

    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    virtual RectTransform::LayoutSizes calculate(int axis, const RectTransform& self,
                                                 const std::vector<RectTransform*>& children) const = 0;
    virtual void arrange(int axis, RectTransform& self,
                         const std::vector<RectTransform*>& children) const = 0;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    static void describe(ComponentType& type);

    float spacing = 0;
    // Whether the group sets its children's sizes, and whether they share out spare room.
    bool controlChildWidth = false, controlChildHeight = false;
    bool childForceExpandWidth = false, childForceExpandHeight = false;

    RectTransform::LayoutSizes calculate(int axis, const RectTransform& self,
                                         const std::vector<RectTransform*>& children) const override;
    void arrange(int axis, RectTransform& self, const std::vector<RectTransform*>& children) const override;
    void addLayoutInputs(LayoutKey& key) const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

private:
    RectTransform::LayoutSizes childSizes(const RectTransform& child, int axis) const;
    bool vertical_;
};

class HorizontalLayoutGroup : public Cloneable<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    static void describe(ComponentType& type) { HorizontalOrVerticalLayoutGroup::describe(type); }
    static constexpr std::string_view kTypeName = "HorizontalLayoutGroup";
    HorizontalLayoutGroup() : Cloneable(false) {}
};

class VerticalLayoutGroup : public Cloneable<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    static void describe(ComponentType& type) { HorizontalOrVerticalLayoutGroup::describe(type); }
    static constexpr std::string_view kTypeName = "VerticalLayoutGroup";
    VerticalLayoutGroup() : Cloneable(true) {}
};

class GridLayoutGroup : public Cloneable<GridLayoutGroup, LayoutGroup> {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    static void describe(ComponentType& type);
    static constexpr std::string_view kTypeName = "GridLayoutGroup";

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    // Fill rows first (Horizontal) or columns first (Vertical), from the upper left.
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    // Cells narrower than cellSize where a row of them would not fit (a list of slots on a small
    // screen): the slots' anchored content follows their width. Heights are kept.
    bool shrinkCellsToFit = false;
    // Cells for a short view (a list on a phone held sideways): where the grid's parent, less the
    // padding, is lower than `cellSize`, cells are `shortCellSize` wide and as tall as the view,
    // but never lower than `shortCellSize`. Zero: cells keep `cellSize`. A slot can lay itself
    // out for the shorter cell (CompactLayoutGroup).
    Vec2 shortCellSize{0, 0};

    // The cell size in `self` as it is now: `cellSize`, or the short one for a short view.
    Vec2 cellSizeIn(const RectTransform& self) const;
    // Columns and rows for `count` children in `self` as it is now.
    std::pair<int, int> gridShape(const RectTransform& self, size_t count) const;

    RectTransform::LayoutSizes calculate(int axis, const RectTransform& self,
                                         const std::vector<RectTransform*>& children) const override;
    void arrange(int axis, RectTransform& self, const std::vector<RectTransform*>& children) const override;
    void addLayoutInputs(LayoutKey& key) const override;
};

class ContentSizeFitter : public Cloneable<ContentSizeFitter>, public LayoutInputs {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    static void describe(ComponentType& type);
    static constexpr std::string_view kTypeName = "ContentSizeFitter";

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void addLayoutInputs(LayoutKey& key) const override;

    void fit(RectTransform& rect, int axis) const;
};

// The children a group lays out: active, with a rectangle, not ignoring layout.
void layoutChildren(const Object& parent, std::vector<RectTransform*>& out);
// What a rectangle asks for on an axis, from its graphics, its group and its layout element.
RectTransform::LayoutSizes computeLayoutSizes(const RectTransform& rect, int axis);
// Places a child along one axis: `position` from the parent's left (x) or top (y) edge.
void setChildAlongAxis(RectTransform& child, int axis, float position, float size);

} // namespace nf::ui
