// Canvas scaling and rectangle placement by anchors and pivot, at several window shapes.

#include "UiFixture.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiQuery.h"

namespace nf::ui::testing {
namespace {

class CanvasTest : public UiFixture {};

// canvasSize is the window divided by scale, so the two expectations must agree: 1280 / (2/3) =
// 1920.
struct ScreenCase {
    Vec2 screen;
    float scale;
    Vec2 canvasSize;
};

// Runs one set of rectangles through every window shape without rebuilding them, so it also checks
// that a resize lays out existing objects again. Expected values are written in terms of the
// canvas width W and height H, with y growing upwards, and so hold for each case.
TEST_F(CanvasTest, AnchorsAndPivotPlaceRectanglesAtEveryWindowShape) {
    Object& topLeft = element("TopLeft", nullptr, {{0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100}});
    Object& corner = element("Corner", nullptr, {{1, 0}, {1, 0}, {0.5f, 0.5f}, {-100, 80}, {120, 60}});
    Object& stretched = element("Stretched", nullptr, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}});
    Object& topBar = element("TopBar", nullptr, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}});
    // Hangs from its parent's top-right corner by its own bottom-right corner.
    Object& badge = element("Badge", &topLeft, {{1, 1}, {1, 1}, {1, 0}, {0, 0}, {50, 50}});

    // The expected scale is the smaller of width / 1920 and height / 1080. For 2400x1080 that is
    // min(1.25, 1) = 1, leaving 480 extra units of width; for 1080x1920 it is min(0.5625, 1.78) =
    // 0.5625, giving a canvas about 3413 units high.
    const ScreenCase cases[] = {
        {{1920, 1080}, 1.0f, {1920, 1080}},
        {{1280, 720}, 2.0f / 3.0f, {1920, 1080}},
        {{2400, 1080}, 1.0f, {2400, 1080}},              // wider than the reference: extra width
        {{1080, 1920}, 0.5625f, {1920, 1920 / 0.5625f}}, // portrait: full width, extra height
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "screen " << c.screen.x << "x" << c.screen.y);
        runtime.setScreenSize(c.screen);
        frame();
        const float W = c.canvasSize.x, H = c.canvasSize.y;
        EXPECT_NEAR(canvas->scale(), c.scale, 1e-4f);
        EXPECT_NEAR(canvas->size().x, W, 0.05f);
        EXPECT_NEAR(canvas->size().y, H, 0.05f);
        // The pivot is the top-left corner, placed at (20, H - 30), so the lower edge is 100 below
        // it at H - 130.
        expectRect(rectOf(topLeft).worldBounds(), {20, H - 130, 200, 100}, 0.05f);
        // The pivot is the centre, at (W - 100, 80); half of 120x60 is taken off to reach the
        // lower-left corner.
        expectRect(rectOf(corner).worldBounds(), {W - 160, 50, 120, 60}, 0.05f);
        // With anchors on opposite corners the size is added to the parent's size, so -40 and -60
        // leave margins of 20 and 30 on each side.
        expectRect(rectOf(stretched).worldBounds(), {20, 30, W - 40, H - 60}, 0.05f);
        expectRect(rectOf(topBar).worldBounds(), {0, H - 150, W, 150}, 0.05f);
        // The parent's top-right corner is (220, H - 30). The badge's bottom-right corner sits
        // there, so it starts at x = 170 and rises above its parent.
        expectRect(rectOf(badge).worldBounds(), {170, H - 30, 50, 50}, 0.05f);

        // The automation driver's point is the centre in window pixels.
        auto point = uiScreenPoint(runtime, "Canvas/TopLeft");
        // Stops the test here on an empty result, since the lines below dereference it.
        ASSERT_TRUE(point);
        EXPECT_NEAR(point->x, 120 * c.scale, 0.05f);
        EXPECT_NEAR(point->y, (H - 80) * c.scale, 0.05f);
        EXPECT_TRUE(rectOf(topLeft).containsScreenPoint(*point));
        // 60 canvas units above the centre is outside, because the rectangle reaches only 50 up.
        // The offset is multiplied by the scale since the point is in window pixels.
        EXPECT_FALSE(rectOf(topLeft).containsScreenPoint({*point + Vec2{0, 60 * c.scale}}));
    }
}

TEST_F(CanvasTest, SmallScreensJudgedInPointsGrowTheCanvasDesktopsKeepTheReference) {
    // A canvas whose 30 px texts must stay 14 points: never below 0.467 points a canvas pixel, nor
    // smaller than 1280x720. Desktops from 1280x720 up keep the plain fit; phones held sideways
    // grow it whatever pixels they draw a point with; a window too small for both keeps the room.
    canvas->minPointsPerPixel = 0.467f;
    canvas->minimumSize = {1280, 720};
    struct Case {
        Vec2 screen;
        float pixelsPerPoint, scale;
    } cases[] = {
        {{1280, 720}, 1, 1280.0f / 1920},  {{1920, 1080}, 1, 1},
        {{2560, 1440}, 2, 1440.0f / 1080}, // a 1280x720 window drawn two pixels a point
        {{844, 390}, 1, 0.467f},           // 1807 x 835 canvas pixels
        {{1688, 780}, 2, 0.934f},          // the same phone at 2x: the same canvas
        {{667, 375}, 1, 0.467f},           // 1428 x 803
        {{480, 270}, 1, 270.0f / 720},     // smaller than 1280x720 would allow: the room wins
        {{390, 844}, 1, 390.0f / 1280},    // upright: as wide as the least room
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y << " at " << c.pixelsPerPoint);
        runtime.setScreenSize(c.screen);
        runtime.setPixelsPerPoint(c.pixelsPerPoint);
        frame();
        EXPECT_NEAR(canvas->scale(), c.scale, 1e-4f);
        EXPECT_NEAR(canvas->size().x, c.screen.x / c.scale, 0.05f);
        EXPECT_GE(canvas->scale() / c.pixelsPerPoint, std::min(0.467f, c.scale / c.pixelsPerPoint) - 1e-4f);
    }
    canvas->minPointsPerPixel = 0;
    runtime.setPixelsPerPoint(1);
    runtime.setScreenSize({667, 375});
    frame();
    EXPECT_NEAR(canvas->scale(), 375.0f / 1080, 1e-4f) << "without a minimum, the plain fit";
}

TEST_F(CanvasTest, ARectangleKeptInTheSafeAreaAndShrunkToFitStaysWherePlayersSeeIt) {
    // A HUD root stretched over the screen and a panel frame of 1500x860 centred 40 below the
    // middle, on a 1920x1080 screen whose notch and home bar take 100 px left and right and 60 at
    // the bottom.
    Object& hud = element("Hud", nullptr, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    rectOf(hud).setKeepsInSafeArea(true);
    Object& frameObject =
        element("Frame", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {1500, 860}});
    RectTransform& f = rectOf(frameObject);
    f.setKeepsInSafeArea(true);
    f.setShrinksToFit(true);
    f.setFitMargin({48, 48});
    Object& corner = element("Close", &frameObject, {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-26, -26}, {120, 120}});
    frame();
    expectRect(rectOf(hud).worldBounds(), {0, 0, 1920, 1080}, 0.05f);
    expectRect(f.worldBounds(), {210, 70, 1500, 860}, 0.05f); // room enough: its own size

    runtime.setSafeArea({100, 100, 0, 60});
    frame();
    expectRect(rectOf(hud).worldBounds(), {100, 60, 1720, 1020}, 0.05f);
    // Centred in what the insets leave (1720 x 1020), still of its own size there.
    expectRect(f.worldBounds(), {210, 100, 1500, 860}, 0.05f);

    runtime.setSafeArea({});
    runtime.setScreenSize({1334, 750}); // a canvas as small as a 667x375 phone's at 2 pixels a point
    canvas->minPointsPerPixel = 1;
    frame();
    ASSERT_NEAR(canvas->size().x, 1334, 0.05f);
    const Vec2 size = canvas->size();
    const Rect r = f.worldBounds();
    EXPECT_NEAR(r.width, size.x - 96, 0.05f);
    EXPECT_NEAR(r.height, size.y - 96, 0.05f);
    EXPECT_NEAR(r.center().y, size.y / 2 - 40, 0.05f) << "it keeps its place";
    const Rect close = rectOf(corner).worldBounds();
    EXPECT_NEAR(close.x + close.width, r.x + r.width + 34, 0.05f) << "its content follows its corner";
    EXPECT_LE(close.x + close.width, size.x);
}

// Follows one rectangle through a world move, a resize and both kinds of reparenting. The steps
// build on each other: each starts from the position the previous one left.
TEST_F(CanvasTest, PositionSetThroughTheTransformIsKeptAndFollowsItsAnchor) {
    Object& tip = element("Tip", nullptr, {{0, 1}, {0, 1}, {0.5f, 0.5f}, {300, -300}, {100, 100}});
    frame();
    // A tool-tip placed at a world point stays there instead of snapping back to its template place.
    tip.transform().setPosition({500, 400, 0});
    frame();
    EXPECT_NEAR(rectOf(tip).worldCenter().x, 500, 0.01f);
    EXPECT_NEAR(rectOf(tip).worldCenter().y, 400, 0.01f);
    // The world point is turned back into an offset from the top-left anchor at (0, 1080), which
    // gives (500, -680). That offset is what the resize below must preserve.
    EXPECT_NEAR(rectOf(tip).anchoredPosition().x, 500, 0.01f);
    EXPECT_NEAR(rectOf(tip).anchoredPosition().y, 400 - 1080, 0.01f);
    // A taller canvas keeps it at the same distance from the top-left anchor.
    runtime.setScreenSize({1080, 1920});
    frame();
    EXPECT_NEAR(rectOf(tip).worldCenter().x, 500, 0.05f);
    EXPECT_NEAR(rectOf(tip).worldCenter().y, canvas->size().y - 680, 0.05f);

    // Moved under another panel keeping its world place, it stays put there too.
    Object& panel = element("Panel", nullptr, {{1, 0}, {1, 0}, {1, 0}, {-50, 50}, {600, 600}});
    frame();
    // Taken after the panel has been laid out and before the move, so it is the place the tip must
    // keep although its anchor now refers to the panel.
    const Vec2 before = rectOf(tip).worldCenter();
    tip.setParent(&panel, true);
    frame();
    EXPECT_NEAR(rectOf(tip).worldCenter().x, before.x, 0.05f);
    EXPECT_NEAR(rectOf(tip).worldCenter().y, before.y, 0.05f);
    // Moved keeping its local layout, it takes its anchored place in the new parent.
    Object& other = element("Other", nullptr, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {1000, 1000}});
    tip.setParent(&other, false);
    frame();
    // The offset is measured from the top-left corner of the new parent, which is (0, 1000)
    // because that parent starts at the canvas origin and is 1000 high. The tip's centred pivot
    // makes its world centre equal to corner plus offset.
    const Vec2 anchored = rectOf(tip).anchoredPosition();
    EXPECT_NEAR(rectOf(tip).worldCenter().x, anchored.x, 0.05f);
    EXPECT_NEAR(rectOf(tip).worldCenter().y, 1000 + anchored.y, 0.05f);
}

// After the first layout no frame is run between the setActive calls and the queries, so the
// answers must follow the active state at once, including that of a parent.
TEST_F(CanvasTest, QueryFindsOnlyActiveRectanglesUnderACanvas) {
    Object& panel = element("Panel", nullptr);
    element("Close", &panel, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {96, 96}});
    runtime.createObject("Loose"); // no rectangle, no canvas
    frame();
    EXPECT_TRUE(uiScreenPoint(runtime, "Canvas/Panel/Close"));
    EXPECT_FALSE(uiScreenPoint(runtime, "Canvas/Panel/Missing"));
    EXPECT_FALSE(uiScreenPoint(runtime, "Loose"));
    panel.setActive(false);
    EXPECT_FALSE(uiScreenPoint(runtime, "Canvas/Panel/Close"));
    // A panel shown in this frame answers with its laid-out place at once.
    panel.setActive(true);
    auto p = uiScreenPoint(runtime, "Canvas/Panel/Close");
    ASSERT_TRUE(p);
    // The panel is 100x100 around (960, 540), so its top-right corner is (1010, 590). The 96x96
    // button hangs inwards from it, which puts its centre at (962, 542); the scale is 1 here.
    EXPECT_NEAR(p->x, 960 + 50 - 48, 0.01f);
    EXPECT_NEAR(p->y, 540 + 50 - 48, 0.01f);
}

TEST_F(CanvasTest, AHiddenSiblingOfTheSameNameNeverShadowsTheOneShown) {
    // Pooled slots: a hidden one keeps its name under the list beside the one on screen.
    Object& list = element("List", nullptr);
    // Created first on purpose, so a lookup that stopped at the first matching name would return
    // the hidden slot.
    Object& hidden = element("Slot_1", &list, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 50}});
    Object& shown = element("Slot_1", &list, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}});
    hidden.setActive(false);
    frame();
    EXPECT_EQ(findActiveUiObject(runtime, "Canvas/List/Slot_1"), &shown);
    EXPECT_EQ(uiPath(shown), "Canvas/List/Slot_1");
    shown.setActive(false);
    // With both slots hidden the lookup yields null rather than falling back to an inactive match.
    EXPECT_EQ(findActiveUiObject(runtime, "Canvas/List/Slot_1"), nullptr);
}

TEST_F(CanvasTest, WidgetsListShownTextsButtonsAndTogglesWithPathsAndInteractability) {
    // A row of widgets side by side; one button has a marker laid over it, one is drawn grey.
    auto at = [](float x) {
        return RectLayout{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {100, 100}};
    };
    Object& panel = element("Panel", nullptr, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    Object& title = element("Title", &panel, at(-300));
    title.addComponent<Text>().setText("Shop");
    Object& buy = element("Buy", &panel, at(-150));
    buy.addComponent<Image>();
    buy.addComponent<Button>();
    Object& price = element("Price", &buy);
    price.addComponent<Text>().setText("20");
    Object& locked = element("Locked", &panel, at(0));
    locked.addComponent<Image>().grey = true;
    locked.addComponent<Button>().interactable = false;
    Object& tab = element("Tab", &panel, at(150));
    tab.addComponent<Image>();
    tab.addComponent<Toggle>().setIsOn(false);
    element("Label", &tab).addComponent<Text>().setText("Pets");
    Object& max = element("Max", &panel, at(300));
    max.addComponent<Image>();
    max.addComponent<Button>();
    // The marker over it takes the taps its centre gets; a label over a button does not.
    element("MaxLevel", &panel, at(300)).addComponent<Image>();
    element("Note", &panel, at(-150)).addComponent<Text>().setText("sale");
    Object& gone = element("Gone", &panel);
    gone.addComponent<Text>().setText("hidden");
    gone.setActive(false);
    Object& muted = element("Muted", &panel);
    Text& mutedText = muted.addComponent<Text>();
    mutedText.setText("disabled");
    mutedText.setEnabled(false);
    frame();

    const nlohmann::json widgets = describeWidgets(panel);
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"path": "Canvas/Panel/Title", "text": "Shop"},
        {"path": "Canvas/Panel/Buy", "button": true, "interactable": true, "texts": ["20"]},
        {"path": "Canvas/Panel/Locked", "button": true, "interactable": false, "grey": true, "texts": []},
        {"path": "Canvas/Panel/Tab", "toggle": true, "on": false, "interactable": true, "texts": ["Pets"]},
        {"path": "Canvas/Panel/Max", "button": true, "interactable": true, "covered": true, "texts": []},
        {"path": "Canvas/Panel/Note", "text": "sale"}
    ])");
    EXPECT_EQ(widgets, expected) << widgets.dump(1);
    // Every path leads back to its widget.
    for (const auto& w : widgets)
        EXPECT_NE(findActiveUiObject(runtime, w["path"].get<std::string>()), nullptr) << w.dump();
}

// The mask spans y 440 to 640 on the canvas. Below is centred at 540 - 300 = 240 and spans 190 to
// 290, entirely outside it, yet it must still be listed.
TEST_F(CanvasTest, AWidgetScrolledOutOfItsMaskIsMarkedClipped) {
    Object& view = element("View", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
    view.addComponent<RectMask>();
    Object& inside = element("Inside", &view, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
    inside.addComponent<Image>();
    inside.addComponent<Button>();
    Object& below =
        element("Below", &view, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {100, 100}});
    below.addComponent<Text>().setText("9");
    frame();
    const nlohmann::json widgets = describeWidgets(view);
    ASSERT_EQ(widgets.size(), 2u);
    // A visible widget has no clipped key at all, rather than one set to false.
    EXPECT_FALSE(widgets[0].contains("clipped")) << widgets[0].dump();
    EXPECT_EQ(widgets[1].value("clipped", false), true) << widgets[1].dump();
}

// Needs no runtime, so it uses plain TEST. Half the 1080 pixel height covers 5 units, which makes
// 108 pixels per unit: y = 900 is 360 pixels above the middle, or 3.33 units above the centre at
// -2, so about 1.33 in the world.
TEST(ViewConversion, WorldAndScreenPointsRoundTripThroughTheView) {
    render::View view;
    view.center = {1, -2};
    view.orthographicSize = 5;
    const Vec2 screen{1920, 1080};
    const Vec2 s = viewWorldToScreen(view, screen, {1, -2});
    EXPECT_NEAR(s.x, 960, 1e-3f);
    EXPECT_NEAR(s.y, 540, 1e-3f);
    // The top edge of the view is 5 units above its centre.
    EXPECT_NEAR(viewWorldToScreen(view, screen, {1, 3}).y, 1080, 1e-3f);
    const Vec2 w = viewScreenToWorld(view, screen, {100, 900});
    const Vec2 back = viewWorldToScreen(view, screen, w);
    EXPECT_NEAR(back.x, 100, 1e-3f);
    EXPECT_NEAR(back.y, 900, 1e-3f);
}

} // namespace
} // namespace nf::ui::testing
