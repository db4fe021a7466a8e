/*
 * Moves named children between the placement they had themselves and a compact one read from JSON.
 * The first compact arrange records a child's own placement before changing it, and a later
 * arrange that is not compact puts it back from that record. Children without a compact entry are
 * left alone. A placement's values are optional, and an unset one leaves that property of the
 * child as it is.
 */
#include "engine/ui/CompactLayout.h"

#include "engine/core/ComponentRegistry.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace nf::ui {

namespace {

using Placement = CompactLayoutGroup::Placement;

// Keys that are absent stay unset in `out`. An unknown key is an error, so a misspelt one is
// reported instead of ignored; on failure `out` may already hold the keys read before it.
bool readPlacement(const Json& v, Placement& out, std::string& error) {
    if (!v.is_object()) {
        error = "a placement is an object of anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta";
        return false;
    }
    const std::pair<const char*, std::optional<Vec2> Placement::*> keys[] = {
        {"anchorMin", &Placement::anchorMin},
        {"anchorMax", &Placement::anchorMax},
        {"pivot", &Placement::pivot},
        {"anchoredPosition", &Placement::anchoredPosition},
        {"sizeDelta", &Placement::sizeDelta}};
    for (const auto& item : v.items()) {
        const std::string& key = item.key();
        const Json& value = item.value();
        auto it =
            std::find_if(std::begin(keys), std::end(keys), [&](const auto& k) { return key == k.first; });
        if (it == std::end(keys)) {
            error = "unknown placement key \"" + key + "\"";
            return false;
        }
        float xy[2] = {0, 0};
        if (!detail::readFloats(value, xy, 2, 2, error)) {
            error = key + ": " + error;
            return false;
        }
        out.*(it->second) = Vec2{xy[0], xy[1]};
    }
    return true;
}

// Fills all five values, which lets place() dereference them unchecked and makes a recorded
// placement restore everything.
Placement placementOf(const RectTransform& r) {
    return {r.anchorMin(), r.anchorMax(), r.pivot(), r.anchoredPosition(), r.sizeDelta()};
}

void place(RectTransform& r, const Placement& p) {
    const Placement now = placementOf(r);
    // The anchors are set as a pair, so one given alone is joined by the current other: anchorMin
    // (0, 0) on a child with anchorMax (1, 1) sets (0, 0) and (1, 1).
    if (p.anchorMin || p.anchorMax)
        r.setAnchors(p.anchorMin.value_or(*now.anchorMin), p.anchorMax.value_or(*now.anchorMax));
    if (p.pivot)
        r.setPivot(*p.pivot);
    if (p.sizeDelta && *p.sizeDelta != *now.sizeDelta)
        r.setSizeDelta(*p.sizeDelta);
    if (p.anchoredPosition && *p.anchoredPosition != *now.anchoredPosition)
        r.setAnchoredPosition(*p.anchoredPosition);
}

template <class List> auto findNamed(List& list, const std::string& name) {
    return std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == name; });
}

} // namespace

void CompactLayoutGroup::describe(ComponentType& type) {
    LayoutGroup::describe(type);
    type.field("compactBelow", &CompactLayoutGroup::compactBelow);
    type.custom("compact", [](Component& c, const Json& v, FieldContext&, std::string& error) {
        if (!v.is_object()) {
            error = "compact is an object of child names and their placements";
            return false;
        }
        auto& group = dynamic_cast<CompactLayoutGroup&>(c);
        // Reading replaces the earlier entries instead of adding to them.
        group.compact.clear();
        for (const auto& item : v.items()) {
            Placement p;
            if (!readPlacement(item.value(), p, error)) {
                // Each level puts its name in front, so a bad pivot of a child "Title" reads
                // "Title: pivot: ...".
                error = item.key() + ": " + error;
                return false;
            }
            group.compact.emplace_back(item.key(), p);
        }
        return true;
    });
}

void CompactLayoutGroup::addLayoutInputs(LayoutKey& key) const {
    LayoutGroup::addLayoutInputs(key);
    key.add(compactBelow);
    for (const auto& [name, p] : compact) {
        key.add(std::string_view(name));
        for (const std::optional<Vec2>& v :
             {p.anchorMin, p.anchorMax, p.pivot, p.anchoredPosition, p.sizeDelta}) {
            // Whether a value is set is keyed apart from the value, since an unset one and a set
            // (0, 0) would otherwise give the same key.
            key.add(v.has_value());
            key.add(v.value_or(Vec2{}));
        }
    }
    // own_ grows when a child is first moved, so that changes the key too.
    key.add(int(own_.size()));
}

RectTransform::LayoutSizes CompactLayoutGroup::calculate(int, const RectTransform&,
                                                         const std::vector<RectTransform*>&) const {
    // Places children inside its rectangle; asks nothing for itself.
    return {};
}

void CompactLayoutGroup::arrange(int, RectTransform& self,
                                 const std::vector<RectTransform*>& children) const {
    const bool compactNow = isCompact(self);
    for (RectTransform* child : children) {
        const std::string& name = child->object().name();
        auto wanted = findNamed(compact, name);
        if (wanted == compact.end())
            continue;
        auto own = findNamed(own_, name);
        if (own == own_.end()) {
            if (!compactNow)
                continue; // never moved: its own placement stands
            // This has to come before place() below, while the child still has its own placement.
            // It is recorded once per name and not refreshed by later passes.
            own_.emplace_back(name, placementOf(*child));
            // emplace_back may reallocate, so the iterator is taken afresh.
            own = own_.end() - 1;
        }
        place(*child, compactNow ? wanted->second : own->second);
    }
}

} // namespace nf::ui
