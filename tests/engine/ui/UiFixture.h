/*
 * Each test builds its rectangles with element, calls frame so that layout and queued input are
 * processed, then reads results through rectOf or the canvas. pointer only queues an event, so
 * nothing reacts to it until the next frame. One runtime is shared by all helpers within a test,
 * and every test gets a fresh fixture; only the font outlives it.
 */
#pragma once
// A runtime with one canvas and helpers to build rectangles and press the pointer, for the UI tests.

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace nf::ui::testing {

// Loaded once per process by the static initialiser. A failed load is reported there once, and the
// null result is then kept for later callers.
inline std::shared_ptr<Font> shippedFont() {
    static std::shared_ptr<Font> font = [] {
        std::string error;
        auto f = Font::fromFile(std::string(NF_SOURCE_DIR) + "/assets/fonts/Comfortaa-Bold.ttf", &error);
        EXPECT_TRUE(f) << error;
        return f;
    }();
    return font;
}

// Tests fill this by position, and all five fields are Vec2, so reordering them would compile and
// silently change every layout.
struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    Vec2 position{0, 0}, size{100, 100};
};

class UiFixture : public ::testing::Test {
protected:
    explicit UiFixture(Vec2 screen = {1920, 1080}) {
        runtime.setScreenSize(screen);
        canvasObject = &runtime.createObject("Canvas");
        canvas = &canvasObject->addComponent<Canvas>();
        ui().registerFont("Comfortaa", shippedFont());
    }

    UiSystem& ui() { return runtime.system<UiSystem>(); }

    // A null parent means the canvas, not the scene root.
    Object& element(const std::string& name, Object* parent, RectLayout layout = {}) {
        Object& o = runtime.createObject(name, parent ? parent : canvasObject);
        auto& r = o.addComponent<RectTransform>();
        r.setAnchors(layout.anchorMin, layout.anchorMax);
        r.setPivot(layout.pivot);
        r.setAnchoredPosition(layout.position);
        r.setSizeDelta(layout.size);
        return o;
    }
    // The object must already have a RectTransform, because the result is dereferenced unchecked.
    static RectTransform& rectOf(Object& o) { return *o.getComponent<RectTransform>(); }

    void frame() { runtime.step(1.0 / 60); }
    void pointer(InputEvent::Kind kind, Vec2 screen) {
        InputEvent e;
        e.kind = kind;
        e.screen = screen;
        runtime.system<nf::Input>().queue(e);
    }
    // Down in one frame, up in the next, at the same window point.
    void tap(Vec2 screen) {
        pointer(InputEvent::Kind::PointerDown, screen);
        frame();
        pointer(InputEvent::Kind::PointerUp, screen);
        frame();
    }

    Runtime runtime{7};
    Object* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

inline void expectRect(const Rect& actual, const Rect& expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

} // namespace nf::ui::testing
