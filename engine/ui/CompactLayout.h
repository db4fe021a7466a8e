#pragma once
// A second placement for a rectangle's children when it is short: a slot in a list on a phone
// held sideways (its grid hands it a shorter cell) lays its picture, price and button out side by
// side instead of in a column. From `compactBelow` up the children keep the places their own
// rectangles give them, untouched; below it each child named in `compact` takes the anchors,
// pivot, position and size given there (what is left out stays its own).

#include "engine/ui/Layout.h"

#include <optional>
#include <string>
#include <vector>

namespace nf::ui {

class CompactLayoutGroup : public Cloneable<CompactLayoutGroup, LayoutGroup> {
public:
    static void describe(ComponentType& type);
    static constexpr std::string_view kTypeName = "CompactLayoutGroup";

    struct Placement {
        std::optional<Vec2> anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    // The height under which the compact placements apply.
    float compactBelow = 0;
    // By child name.
    std::vector<std::pair<std::string, Placement>> compact;

    bool isCompact(const RectTransform& self) const { return self.size().y < compactBelow - 0.001f; }

    void addLayoutInputs(LayoutKey& key) const override;

    RectTransform::LayoutSizes calculate(int axis, const RectTransform& self,
                                         const std::vector<RectTransform*>& children) const override;
    void arrange(int axis, RectTransform& self, const std::vector<RectTransform*>& children) const override;

private:
    // Each named child's own placement, kept the first time the group moves it.
    mutable std::vector<std::pair<std::string, Placement>> own_;
};

} // namespace nf::ui
