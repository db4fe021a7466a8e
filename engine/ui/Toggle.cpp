/*
 * Keeps an on/off state shown by a graphic, and lets a group hold its toggles to one on at a time.
 * A toggle turned on tells its group, which turns the others off by a path that skips the
 * keep-one-on check in setIsOn. Toggles join the group's list when enabled and leave it when
 * disabled, so disabled ones take no part in its decisions.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace nf::ui {

void Toggle::describe(ComponentType& type) {
    Selectable::describe(type);
    type.field("isOn", &Toggle::isOn_);
    type.field("graphic", &Toggle::graphic);
    type.field("group", &Toggle::group_);
    type.field("onValueChanged", &Toggle::onValueChanged);
    type.method("SetIsOn", &Toggle::setIsOnFromCall);
}

// The old group is left before the new one is joined. A toggle that is not active only stores the
// handle and registers later in onEnable.
void Toggle::setGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.get(); old && old != group)
        old->unregisterToggle(*this);
    group_ = Handle<ToggleGroup>(group);
    if (group && isActiveAndEnabled()) {
        group->registerToggle(*this);
        if (isOn_)
            group->notifyToggleOn(*this);
    }
}

void Toggle::setIsOn(bool on, bool notify) {
    ToggleGroup* g = group_.get();
    // The refusal returns before any state change or event. An inactive group does not enforce the
    // rule.
    if (!on && g && g->isActiveAndEnabled() && !g->allowSwitchOff && isOn_) {
        // The one toggle that is on in a group that must keep one on stays on.
        bool another = false;
        for (const auto& h : g->toggles())
            if (Toggle* t = h.get(); t && t != this && t->isOn())
                another = true;
        if (!another)
            return;
    }
    if (on == isOn_)
        return;
    isOn_ = on;
    // The group hears first, so the other toggles have been told to go off by the time this
    // toggle's listeners run.
    if (on && g && isActiveAndEnabled())
        g->notifyToggleOn(*this);
    showGraphic();
    if (notify)
        onValueChanged.fire(on);
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (isActiveAndEnabled() && isInteractable())
        setIsOn(!isOn_);
}

void Toggle::beforeDraw() {
    Selectable::beforeDraw();
    showGraphic();
}

void Toggle::showGraphic() {
    if (Graphic* g = graphic.get())
        g->setEnabled(isOn_);
}

void Toggle::onEnable() {
    if (ToggleGroup* g = group_.get()) {
        g->registerToggle(*this);
        if (isOn_)
            g->notifyToggleOn(*this);
    }
    showGraphic();
}

void Toggle::onDisable() {
    Selectable::onDisable();
    if (ToggleGroup* g = group_.get())
        g->unregisterToggle(*this);
}

// The toggle list is not copied; the new group's list fills as toggles register with it.
ToggleGroup::ToggleGroup(const ToggleGroup& other) : Cloneable(other), allowSwitchOff(other.allowSwitchOff) {}

void ToggleGroup::describe(ComponentType& type) {
    type.field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    type.method("SetAllTogglesOff", &ToggleGroup::setAllTogglesOff);
}

// Registering twice is harmless, as when setGroup is followed by a later onEnable.
void ToggleGroup::registerToggle(Toggle& toggle) {
    for (const auto& h : toggles_)
        if (h.get() == &toggle)
            return;
    toggles_.emplace_back(&toggle);
}

// Also sweeps out handles whose toggle is gone.
void ToggleGroup::unregisterToggle(Toggle& toggle) {
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                  [&](const Handle<Toggle>& h) { return !h || h.get() == &toggle; }),
                   toggles_.end());
}

void ToggleGroup::notifyToggleOn(Toggle& toggle) {
    // Walks a copy, because a toggle going off may lead to changes in toggles_, which would
    // invalidate the loop's iterators.
    for (const auto& h : std::vector<Handle<Toggle>>(toggles_))
        if (Toggle* t = h.get(); t && t != &toggle && t->isOn()) {
            // Turned off directly: the group itself allows it, one toggle being on.
            t->setIsOnUnchecked(false);
        }
}

bool ToggleGroup::anyTogglesOn() const {
    return activeToggle() != nullptr;
}

Toggle* ToggleGroup::activeToggle() const {
    for (const auto& h : toggles_)
        if (Toggle* t = h.get(); t && t->isOn())
            return t;
    return nullptr;
}

void ToggleGroup::setAllTogglesOff() {
    const bool keep = allowSwitchOff;
    // Without this, setIsOn would refuse to turn off the last toggle of a strict group. The
    // previous setting returns after the loop.
    allowSwitchOff = true;
    for (const auto& h : std::vector<Handle<Toggle>>(toggles_))
        if (Toggle* t = h.get())
            t->setIsOn(false);
    allowSwitchOff = keep;
}

// The first toggle on in registration order wins: with A off, B on and C on, C is turned off. If
// none is on and the group is strict, the first registered toggle is turned on.
void ToggleGroup::ensureValidState() {
    Toggle* first = nullptr;
    for (const auto& h : std::vector<Handle<Toggle>>(toggles_)) {
        Toggle* t = h.get();
        if (!t || !t->isOn())
            continue;
        if (!first)
            first = t;
        else
            t->setIsOnUnchecked(false);
    }
    if (!first && !allowSwitchOff && !toggles_.empty())
        if (Toggle* t = toggles_.front().get())
            t->setIsOn(true);
}

} // namespace nf::ui
