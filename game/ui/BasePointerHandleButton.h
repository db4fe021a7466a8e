#pragma once
// A press-and-hold button: holding the pointer down on the widget shows a tool-tip, lifting it
// hides it again. The base shows nothing; the shop's slots say what their tool-tip is.

#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace nf {
class ComponentType;
}

namespace nightfold {

class BasePointerHandleButton : public nf::Component, public nf::ui::PointerPressHandler {
public:
    static void describe(nf::ComponentType&) {}

    void OnPointerDown(const nf::ui::PointerEvent&) { ShowToolTip(); }
    void OnPointerUp(const nf::ui::PointerEvent&) { HideToolTip(); }
    virtual void ShowToolTip() {}
    virtual void HideToolTip() {}

    void onPointerDown(const nf::ui::PointerEvent& event) override { OnPointerDown(event); }
    void onPointerUp(const nf::ui::PointerEvent& event) override { OnPointerUp(event); }
};

} // namespace nightfold
