#pragma once
// Toggles and toggle groups: on/off switches, and sets of them of which at most one is on (the
// animal and pet tabs of the shop). A group that does not allow all off keeps exactly one on: a
// tap on the toggle that is on leaves it on.

#include "engine/ui/Selectable.h"

#include <vector>

namespace nf::ui {

class ToggleGroup;

class Toggle : public Cloneable<Toggle, Selectable>, public PointerClickHandler {
public:
    static void describe(ComponentType& type);
    static constexpr std::string_view kTypeName = "Toggle";

    // Shown while the toggle is on (a check mark, a tab's highlight).
    Handle<Graphic> graphic;
    // Fires with the new state whenever it changes.
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Changes the state (telling the group and the listeners unless `notify` is false).
    void setIsOn(bool on, bool notify = true);
    ToggleGroup* group() const { return group_.get(); }
    void setGroup(ToggleGroup* group);

    void onPointerClick(const PointerEvent& event) override;
    void beforeDraw() override;

    // ---- used by ToggleGroup: a change the group has already checked.
    void setIsOnUnchecked(bool on) {
        if (on == isOn_)
            return;
        isOn_ = on;
        showGraphic();
        onValueChanged.fire(on);
    }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void setIsOnFromCall(bool on) { setIsOn(on); }
    void showGraphic();

    bool isOn_ = true;
    Handle<ToggleGroup> group_;
};

class ToggleGroup : public Cloneable<ToggleGroup> {
public:
    static void describe(ComponentType& type);
    static constexpr std::string_view kTypeName = "ToggleGroup";
    ToggleGroup() = default;
    // A copy starts with no toggles: its own toggles join it as they are enabled.
    ToggleGroup(const ToggleGroup& other);

    bool allowSwitchOff = false;

    bool anyTogglesOn() const;
    // The first toggle that is on, or none.
    Toggle* activeToggle() const;
    void setAllTogglesOff();
    // Brings the group to a valid state: at most one on, and one on when switching off is not allowed.
    void ensureValidState();

    // ---- used by Toggle
    void registerToggle(Toggle& toggle);
    void unregisterToggle(Toggle& toggle);
    void notifyToggleOn(Toggle& toggle);
    const std::vector<Handle<Toggle>>& toggles() const { return toggles_; }

protected:
    void start() override { ensureValidState(); }

private:
    std::vector<Handle<Toggle>> toggles_;
};

} // namespace nf::ui
