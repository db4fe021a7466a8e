// Pointer routing: the UI takes presses before the world, topmost first, and clicks on release.

#include "UiFixture.h"

#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"

namespace nf::ui::testing {
namespace {

// An egg on the farm behind the whole UI: a collider as wide as the view that counts its taps.
class TapCounter : public Cloneable<TapCounter> {
public:
    int taps = 0;

protected:
    void onPointerTapped() override { ++taps; }
};

class InputRoutingTest : public UiFixture {
protected:
    InputRoutingTest() {
        runtime.createObject("Main Camera").addComponent<Camera>();
        Object& egg = runtime.createObject("Egg");
        egg.addComponent<BoxCollider>().setSize({40, 20});
        probe = &egg.addComponent<TapCounter>();
    }

    Button& button(const std::string& name, Object* parent, RectLayout layout, int* clicks) {
        Object& o = element(name, parent, layout);
        o.addComponent<Image>();
        auto& b = o.addComponent<Button>();
        b.onClick.addListener([clicks] { ++*clicks; });
        return b;
    }

    TapCounter* probe = nullptr;
};

TEST_F(InputRoutingTest, ButtonTakesThePressAndThePressOutsideReachesTheWorld) {
    int clicks = 0;
    button("Shop", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}}, &clicks);
    frame();

    tap({960, 540});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(probe->taps, 0) << "the egg behind the button must not be collected";

    tap({200, 200});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(probe->taps, 1);

    // Window pixels map through the canvas scale: at 1280x720 the button's centre is at 640,360.
    runtime.setScreenSize({1280, 720});
    frame();
    tap({640 + 60, 360});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(probe->taps, 1);
}

TEST_F(InputRoutingTest, LaterSiblingsAndLaterCanvasesAreOnTop) {
    int below = 0, above = 0, overlay = 0;
    button("Below", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}}, &below);
    button("Above", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {300, 300}}, &above);
    frame();
    tap({1000, 540}); // where both overlap
    tap({850, 540});  // only the lower one
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 1);

    Object& popupCanvas = runtime.createObject("Popups");
    popupCanvas.addComponent<Canvas>().sortOrder = 5;
    button("Overlay", &popupCanvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600}}, &overlay);
    frame();
    tap({1000, 540});
    EXPECT_EQ(overlay, 1);
    EXPECT_EQ(above, 1);
}

TEST_F(InputRoutingTest, TemplatesDecideWhichAreasTakeTheMouse) {
    // A panel's backdrop takes the press (nothing happens, but the farm does not see it either);
    // an overlay that takes no input (the tutorial's) lets it through to the farm.
    Object& panel = element("Panel", nullptr, {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {800, 0}});
    panel.addComponent<Image>();
    Object& overlay = element("Overlay", nullptr, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    overlay.addComponent<CanvasGroup>().blocksRaycasts = false;
    element("Hand", &overlay).addComponent<Image>();
    Object& label = element("Label", nullptr, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {400, 100}});
    label.addComponent<Image>().raycastTarget = false;
    frame();

    tap({400, 500});
    EXPECT_EQ(probe->taps, 0);
    tap({960, 540}); // on the overlay's hand
    EXPECT_EQ(probe->taps, 1);
    tap({1800, 1050}); // on the label that takes no input
    EXPECT_EQ(probe->taps, 2);
    panel.setActive(false);
    tap({400, 500});
    EXPECT_EQ(probe->taps, 3);
}

TEST_F(InputRoutingTest, ClickNeedsTheReleaseOverTheSameButton) {
    int clicks = 0;
    Button& b =
        button("Buy", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}}, &clicks);
    frame();

    pointer(InputEvent::Kind::PointerDown, {960, 540});
    frame();
    EXPECT_TRUE(b.isPressed());
    EXPECT_EQ(clicks, 0) << "a button clicks on release, not on press";
    pointer(InputEvent::Kind::PointerMove, {400, 540});
    frame();
    pointer(InputEvent::Kind::PointerUp, {400, 540});
    frame();
    EXPECT_EQ(clicks, 0) << "sliding off the button cancels the click";
    EXPECT_FALSE(b.isPressed());

    // Down and up arriving in one frame still click, as the automation driver sends them.
    pointer(InputEvent::Kind::PointerDown, {960, 540});
    pointer(InputEvent::Kind::PointerUp, {960, 540});
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(probe->taps, 0);

    b.interactable = false;
    tap({960, 540});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(probe->taps, 0) << "a disabled button still belongs to the panel, not the farm";
}

TEST_F(InputRoutingTest, PointerDownAndUpHandlersBracketAHold) {
    std::vector<std::string> log;
    Object& slot = element("Slot", nullptr);
    slot.addComponent<Image>();
    Object& icon = element("Icon", &slot, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}});
    icon.addComponent<Image>();
    auto& events = slot.addComponent<PointerEvents>();
    events.onDown.addListener([&] { log.push_back("down"); });
    events.onUp.addListener([&] { log.push_back("up"); });
    frame();

    pointer(InputEvent::Kind::PointerDown, {960, 540}); // on the icon: the handler is on its parent
    frame();
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"down"}));
    pointer(InputEvent::Kind::PointerUp, {100, 100}); // released elsewhere: still ends the hold
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(probe->taps, 0);
}

TEST_F(InputRoutingTest, DraggingAListScrollsItInsteadOfClickingItsButton) {
    Object& view = element("List", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
    view.addComponent<Image>();
    view.addComponent<RectMask>();
    Object& content = element("Content", &view, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1200}});
    auto& scroll = view.addComponent<ScrollView>();
    scroll.content = Handle<RectTransform>(&rectOf(content));
    int clicks = 0;
    button("Row", &content, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}}, &clicks);
    frame();

    pointer(InputEvent::Kind::PointerDown, {960, 700}); // on the first row
    frame();
    pointer(InputEvent::Kind::PointerMove, {960, 705}); // under the drag threshold
    frame();
    pointer(InputEvent::Kind::PointerMove, {960, 800});
    frame();
    EXPECT_TRUE(ui().dragging());
    EXPECT_NEAR(rectOf(content).anchoredPosition().y, 100, 0.01f)
        << "content follows the finger from the press";
    pointer(InputEvent::Kind::PointerUp, {960, 800});
    frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(probe->taps, 0);

    // A still tap on a row clicks it (once it is scrolled back into view: the mask hides it above).
    scroll.setNormalizedPosition({0, 1});
    frame();
    const Vec2 row = *rectOf(*runtime.find("Canvas/List/Content/Row")).screenCenter();
    tap(row);
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace nf::ui::testing
