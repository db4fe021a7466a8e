#pragma once
// What the UI tells the components under the pointer. A component takes part by also deriving
// from one of the handler interfaces below; the UI finds the nearest one at or above the element
// that was pressed (the element itself is the topmost graphic that takes pointer input).
//
//   press   pointer down on it, and pointer up wherever the pointer is then
//   click   pointer up over the same element that took the pointer down (touch-style buttons)
//   drag    the pointer moved past a small threshold while held (scroll views, sliders); once a
//           drag begins, the press no longer counts as a click

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"

#include <functional>
#include <vector>

namespace nf::ui {

struct PointerEvent {
    Vec2 screen;        // window pixels, origin bottom-left
    Vec2 position;      // canvas pixels (the world space of the canvas)
    Vec2 pressPosition; // canvas pixels where the press began
    Vec2 delta;         // canvas pixels moved since the last event of this press
};

class PointerPressHandler {
public:
    virtual ~PointerPressHandler() = default;
    virtual void onPointerDown(const PointerEvent& event) = 0;
    virtual void onPointerUp(const PointerEvent& event) = 0;
};

class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(const PointerEvent& event) = 0;
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onBeginDrag(const PointerEvent& event) = 0;
    virtual void onDrag(const PointerEvent& event) = 0;
    virtual void onEndDrag(const PointerEvent& event) = 0;
};

// What a widget does when it fires: the calls its template binds by method name, then the
// listeners code added. A copy (a template instantiated) keeps the calls, whose targets point into
// the copy, but not the listeners: those belong to whoever added them.
template <class... Args> class UiEvent {
public:
    std::vector<MethodCall> calls;

    UiEvent() = default;
    UiEvent(const UiEvent& other) : calls(other.calls) {}
    UiEvent& operator=(const UiEvent& other) {
        calls = other.calls;
        return *this;
    }

    void addListener(std::function<void(Args...)> listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void fire(Args... args) const {
        for (const MethodCall& call : calls) {
            if constexpr (sizeof...(Args) == 0)
                call.invoke();
            else
                call.invoke(CallArgument(args...));
        }
        // A listener may add listeners; those run from the next firing on.
        const size_t count = listeners_.size();
        for (size_t i = 0; i < count; ++i)
            listeners_[i](args...);
    }

private:
    std::vector<std::function<void(Args...)>> listeners_;
};

// Pointer down and up (and click) on an element, bound by method name in templates: the press-and-
// hold tool-tips of the shop use it.
class PointerEvents : public Cloneable<PointerEvents>,
                      public PointerPressHandler,
                      public PointerClickHandler {
public:
    static void describe(ComponentType& type);
    static constexpr std::string_view kTypeName = "PointerEvents";

    UiEvent<> onDown, onUp, onClick;

    void onPointerDown(const PointerEvent&) override {
        if (isActiveAndEnabled())
            onDown.fire();
    }
    void onPointerUp(const PointerEvent&) override {
        if (enabled())
            onUp.fire();
    }
    void onPointerClick(const PointerEvent&) override {
        if (isActiveAndEnabled())
            onClick.fire();
    }
};

} // namespace nf::ui

// Templates bind a widget event as one call or a list of calls:
//   "onClick": {"target": "..", "component": "Shop", "method": "UiCallback_Open"}
template <class... Args> struct nf::FieldCodec<nf::ui::UiEvent<Args...>> {
    static bool read(const Json& v, nf::ui::UiEvent<Args...>& out, FieldContext& ctx, std::string& error) {
        return detail::readCalls(v, out.calls, ctx, error);
    }
};
