// Toggles and their groups, sliders, the scroll view's clamping and glide, and what the UI draws.

#include "UiFixture.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/input/Input.h"
#include "engine/render/FrameDrawList.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <nlohmann/json.hpp>

namespace nf::ui::testing {
namespace {

// Adds nothing to UiFixture; TEST_F takes the suite's name from the class, and GoogleTest builds a
// fresh fixture for each test, so no widget or time scale carries over from one test to the next.
class WidgetsTest : public UiFixture {};

// Checks the group's rule from both sides: taps that move the choice, and a tap on the chosen tab
// that must change nothing while switching off is not allowed. The listeners record index and
// direction, so the order of the notifications is tested as well as the end state.
TEST_F(WidgetsTest, ToggleGroupKeepsExactlyOneTabOn) {
    Object& tabs = element("Tabs", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100}});
    auto& group = tabs.addComponent<ToggleGroup>();
    std::vector<Toggle*> toggle;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        // The 600 wide parent spans x 660..1260. Each tab hangs from its left edge with a left
        // pivot, so tab i starts at 660 + 200 * i and tab 0 covers 660..860.
        Object& t = element("Tab" + std::to_string(i), &tabs,
                            {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {float(i) * 200, 0}, {200, 100}});
        t.addComponent<Image>();
        Object& mark = element("Mark", &t);
        auto& markImage = mark.addComponent<Image>();
        auto& tg = t.addComponent<Toggle>();
        tg.graphic = Handle<Graphic>(&markImage);
        tg.setGroup(&group);
        // The index is captured by value because the loop variable is gone when the listener runs;
        // the log is captured by reference so that all three tabs write to the same one.
        tg.onValueChanged.addListener(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggle.push_back(&tg);
    }
    frame();
    // Every toggle starts on; joining the group left only the last one on.
    EXPECT_FALSE(toggle[0]->isOn());
    EXPECT_FALSE(toggle[1]->isOn());
    EXPECT_TRUE(toggle[2]->isOn());
    // Drops what was logged while the toggles joined the group, so the next comparison sees only
    // the tap's own changes.
    changes.clear();

    tap({660 + 100, 540}); // the first tab
    EXPECT_TRUE(toggle[0]->isOn());
    EXPECT_FALSE(toggle[2]->isOn());
    // The tab losing its place reports before the tab gaining it, so a listener never hears of two
    // tabs being on at once here.
    EXPECT_EQ(changes, (std::vector<std::string>{"2-", "0+"}));
    EXPECT_EQ(group.activeToggle(), toggle[0]);
    frame();
    // The mark's visibility follows the toggle's state, and is read only after a further frame.
    EXPECT_TRUE(toggle[0]->graphic->enabled());
    EXPECT_FALSE(toggle[2]->graphic->enabled());

    changes.clear();
    tap({660 + 100, 540}); // the tab that is on stays on
    EXPECT_TRUE(toggle[0]->isOn());
    EXPECT_TRUE(changes.empty());

    group.allowSwitchOff = true;
    tap({660 + 100, 540});
    EXPECT_FALSE(group.anyTogglesOn());

    // A group with all off and switching off no longer allowed turns its first toggle on.
    group.allowSwitchOff = false;
    // Called by hand after the flag changes, with all three toggles off; the group then has to
    // pick one itself, and picks the first.
    group.ensureValidState();
    EXPECT_EQ(group.activeToggle(), toggle[0]);
}

// The bar is 1000 wide and centred, so it spans x 460..1460. With a range of 10..20, each 100
// canvas pixels along it are worth 1.
TEST_F(WidgetsTest, SliderClampsItsValueAndFollowsThePointer) {
    Object& bar = element("Bar", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 40}});
    bar.addComponent<Image>();
    Object& area = element("FillArea", &bar, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    Object& fill = element("Fill", &area, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    fill.addComponent<Image>();
    auto& slider = bar.addComponent<Slider>();
    slider.fillRect = Handle<RectTransform>(&rectOf(fill));
    slider.minValue = 10;
    slider.maxValue = 20;
    std::vector<float> seen;
    slider.onValueChanged.addListener([&](float v) { seen.push_back(v); });

    // NaN needs a row of its own because every ordered comparison with it is false, so a plain
    // clamp can let it through. The 10 expected there is both the minimum and the value left by
    // the row before.
    const struct { float set, expected; } values[] = {{15, 15}, {25, 20}, {-3, 10}, {std::nanf(""), 10}};
    for (const auto& v : values) {
        slider.setValue(v.set);
        EXPECT_FLOAT_EQ(slider.value(), v.expected) << v.set;
    }
    frame();
    // The value is at the minimum here, so the fill covers none of its area.
    EXPECT_NEAR(rectOf(fill).worldBounds().width, 0, 0.01f);
    slider.setValue(17.5f);
    frame();
    // (17.5 - 10) / (20 - 10) = 0.75, and 0.75 of the 1000 wide fill area is 750.
    EXPECT_NEAR(rectOf(fill).worldBounds().width, 750, 0.01f);

    seen.clear();
    // A press alone already moves the value: x 560 is 100 / 1000 along the bar, giving 10 + 0.1 *
    // 10 = 11. The frame after each pointer event lets the slider handle it before the value is
    // read.
    pointer(InputEvent::Kind::PointerDown, {460 + 100, 540}); // 10 % along
    frame();
    EXPECT_NEAR(slider.value(), 11, 1e-3f);
    pointer(InputEvent::Kind::PointerMove, {460 + 900, 540});
    frame();
    EXPECT_NEAR(slider.value(), 19, 1e-3f);
    pointer(InputEvent::Kind::PointerMove, {2000, 540}); // past the end
    frame();
    pointer(InputEvent::Kind::PointerUp, {2000, 540});
    frame();
    EXPECT_FLOAT_EQ(slider.value(), 20);
    // One notification each for 11, 19 and 20. The release comes at the point of the last move,
    // where the value is already 20, and adds none.
    ASSERT_EQ(seen.size(), 3u);

    slider.wholeNumbers = true;
    slider.setValue(12.6f);
    // Rounds to the nearest whole number; cutting off the fraction would give 12.
    EXPECT_FLOAT_EQ(slider.value(), 13);
}

// Sets up a 400x400 viewport at x 760..1160, y 340..740 with content 1000 high. The content is
// anchored and pivoted at the viewport's top edge, so it starts at y 740 and reaches down to -260,
// which leaves 1000 - 400 = 600 to scroll. The constructor ends with a frame, so a test starts
// from a settled layout.
class ScrollViewTest : public UiFixture {
protected:
    ScrollViewTest() {
        view = &element("List", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
        view->addComponent<Image>();
        view->addComponent<RectMask>();
        content = &element("Content", view, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000}});
        scroll = &view->addComponent<ScrollView>();
        scroll->content = Handle<RectTransform>(&rectOf(*content));
        frame();
    }
    // Gives every pointer event a frame of its own, so the view sees a movement over time and not
    // one jump. The last move already lands on the end point, so the release adds no distance. For
    // example, 500 to 300 in 4 steps moves 50 a frame and takes 6 frames in all. A step count of
    // zero would press and release with no move between.
    void drag(Vec2 from, Vec2 to, int steps) {
        pointer(InputEvent::Kind::PointerDown, from);
        frame();
        for (int i = 1; i <= steps; ++i) {
            pointer(InputEvent::Kind::PointerMove, from + (to - from) * (float(i) / float(steps)));
            frame();
        }
        pointer(InputEvent::Kind::PointerUp, to);
        frame();
    }
    // Canvas y grows upwards, so the top edge is the larger y, and scrolling towards the end of
    // the list raises both edges.
    float contentTop() { return rectOf(*content).worldBounds().max().y; }
    float contentBottom() { return rectOf(*content).worldBounds().y; }

    Object* view = nullptr;
    Object* content = nullptr;
    ScrollView* scroll = nullptr;
};

TEST_F(ScrollViewTest, ContentNeverLeavesTheViewportEdges) {
    // The view spans y 340..740.
    EXPECT_NEAR(contentTop(), 740, 0.01f);
    drag({960, 500}, {960, 300}, 4); // pulling down past the top
    EXPECT_NEAR(contentTop(), 740, 0.01f);

    drag({960, 400}, {960, 1400}, 10); // far past the bottom
    // Leaves time for any glide after the release to finish before the resting place is checked.
    for (int i = 0; i < 120; ++i)
        frame();
    EXPECT_NEAR(contentBottom(), 340, 0.01f);
    // A vertical position of 0 means the end of the list: the content's bottom edge lies on the
    // viewport's bottom edge.
    EXPECT_NEAR(scroll->normalizedPosition().y, 0, 1e-4f);

    scroll->setNormalizedPosition({0, 0.5f});
    frame();
    // Half of the 600 scroll range lifts the top edge by 300, from 740 to 1040.
    EXPECT_NEAR(contentTop(), 740 + 300, 0.01f);

    // Content that shrinks below the viewport comes back to rest at the top.
    rectOf(*content).setSizeDelta({0, 250});
    frame();
    EXPECT_NEAR(contentTop(), 740, 0.01f);
}

// With the time scale at 0 the scaled frame time is zero too, so the glide can only advance and
// slow down if it runs on unscaled time.
TEST_F(ScrollViewTest, ReleaseGlidesOnAndSlowsToAStopEvenWhilePaused) {
    runtime.time().setTimeScale(0); // lists scroll inside panels that pause the game
    drag({960, 400}, {960, 560}, 4);
    // Read after the release has had its frame, so any later movement comes from the glide and not
    // from the drag.
    const float atRelease = contentTop();
    EXPECT_GT(scroll->velocity().y, 0);
    frame();
    const float afterOne = contentTop();
    EXPECT_GT(afterOne, atRelease);
    // The limit of 600 frames keeps a glide that never stops from hanging the test; the check for
    // exactly zero velocity then fails instead.
    for (int i = 0; i < 600 && scroll->velocity().y != 0; ++i)
        frame();
    EXPECT_EQ(scroll->velocity().y, 0);
    const float rest = contentTop();
    frame();
    EXPECT_EQ(contentTop(), rest);
    // The glide obeys the same limit as a drag: the content's bottom edge may not rise above the
    // viewport's bottom at 340.
    EXPECT_LE(contentBottom(), 340.01f);

    scroll->inertia = false;
    drag({960, 440}, {960, 400}, 4); // away from the clamped edge
    const float noGlide = contentTop();
    frame();
    EXPECT_EQ(contentTop(), noGlide);
}

// Builds one widget for each drawing rule and reads the resulting quads in order. The fully
// transparent group yields no quad at all, which is why four images give three quads.
TEST_F(WidgetsTest, DrawListFollowsSiblingOrderWithClipsTintsAndFill) {
    Object& panel = element("Panel", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
    panel.addComponent<Image>().color = {1, 0, 0, 1};
    panel.addComponent<RectMask>();
    Object& bar = element("Bar", &panel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 50}});
    auto& fill = bar.addComponent<Image>();
    fill.type = Image::Type::Filled;
    fill.setFillAmount(0.25f);
    fill.grey = true;
    Object& faded = element("Faded", nullptr);
    faded.addComponent<CanvasGroup>().alpha = 0.5f;
    faded.addComponent<Image>().color = {0, 0, 1, 1};
    Object& hidden = element("Hidden", nullptr);
    hidden.addComponent<CanvasGroup>().alpha = 0;
    hidden.addComponent<Image>();
    frame();

    const auto& quads = nf::render::FrameDrawList::of(runtime).ui;
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].color, (Color{1, 0, 0, 1}));
    // A mask clips what lies below it in the tree, not the image on its own object.
    EXPECT_FALSE(quads[0].clip.enabled);
    // The bar is drawn after its parent, clipped to it, a quarter filled from the left, grey.
    EXPECT_TRUE(quads[1].grey);
    EXPECT_TRUE(quads[1].clip.enabled);
    EXPECT_NEAR(quads[1].clip.x0, 760, 0.01f);
    EXPECT_NEAR(quads[1].clip.x1, 1160, 0.01f);
    // The 600 wide bar spans 660..1260 and a quarter of it is 150. The left corner stays at 660
    // although the clip starts at 760: clipping travels with the quad as a rectangle and does not
    // cut its corners.
    EXPECT_NEAR(quads[1].corners[0].x, 660, 0.01f);
    EXPECT_NEAR(quads[1].corners[1].x, 660 + 150, 0.01f);
    // The group's alpha multiplies the image's own: 0.5 * 1.
    EXPECT_NEAR(quads[2].color.a, 0.5f, 1e-5f);
    EXPECT_EQ(nf::render::FrameDrawList::of(runtime).canvasSize, (Vec2{1920, 1080}));
}

// Covers both halves of a world canvas: its glyphs go to the world list in world units, and its
// graphics stay out of pointer handling. The canvas is 200 * 0.01 = 2 units wide and 80 * 0.01 =
// 0.8 high, so its box is x 1..3, y 0.6..1.4.
TEST_F(WidgetsTest, WorldCanvasTextIsDrawnAmongTheWorldAboveItsSpritesAndTakesNoTaps) {
    // A pop-up over a hen: 200x80 canvas pixels at 0.01 world units each, centred on (2, 1).
    Object& hen = runtime.createObject("Hen");
    hen.addComponent<SpriteRenderer>().setSize({1, 1});
    Object& popup = runtime.createObject("PopUp");
    popup.transform().setPosition({2, 1, 0});
    popup.transform().setLocalScale({0.01f, 0.01f, 1});
    popup.addComponent<Canvas>().renderMode = Canvas::RenderMode::World;
    rectOf(popup).setSizeDelta({200, 80});
    Object& value = element("Value", &popup, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto& text = value.addComponent<Text>();
    text.setText("+ 5");
    text.alignment = TextAnchor::MiddleCenter;
    text.raycastTarget = true; // even so: world canvases take no pointer input
    frame();

    const auto& world = nf::render::FrameDrawList::of(runtime).world;
    // The space in the text takes up width but makes no quad, so three characters give two glyphs.
    ASSERT_EQ(world.size(), 1u + 2u) << "the hen, then the glyphs '+' and '5'";
    EXPECT_FALSE(world[0].texture == text.font()->atlas());
    for (size_t i = 1; i < world.size(); ++i) {
        EXPECT_EQ(world[i].texture, text.font()->atlas());
        for (const Vec2& corner : world[i].corners) {
            EXPECT_GT(corner.x, 1.0f);
            EXPECT_LT(corner.x, 3.0f);
            EXPECT_GT(corner.y, 0.6f);
            EXPECT_LT(corner.y, 1.4f);
        }
    }
    EXPECT_TRUE(nf::render::FrameDrawList::of(runtime).ui.empty());

    // Its centre on screen goes through the view (orthographic size 5 at 1920x1080: 108 px a unit).
    const auto centre = rectOf(value).screenCenter();
    ASSERT_TRUE(centre);
    // An orthographic size of 5 shows 10 units over 1080 pixels, which is 108 a unit. The point
    // (2, 1) is therefore 216 right of and 108 above the screen's centre, at (1176, 648).
    EXPECT_NEAR(centre->x, 960 + 2 * 108, 0.01f);
    EXPECT_NEAR(centre->y, 540 + 108, 0.01f);
    pointer(InputEvent::Kind::PointerDown, *centre);
    frame();
    EXPECT_FALSE(runtime.system<nf::Input>().pointerPressConsumed());
}

TEST_F(WidgetsTest, CanvasWithItsOwnReferenceResolutionDrawsInTheSharedCanvasPixels) {
    Object& small = runtime.createObject("Small");
    auto& c = small.addComponent<Canvas>();
    c.referenceResolution = {960, 540};
    c.sortOrder = 1;
    element("Box", &small).addComponent<Image>();
    frame();
    const auto& quads = nf::render::FrameDrawList::of(runtime).ui;
    ASSERT_EQ(quads.size(), 1u);
    // 100 of its pixels are two window pixels each, so 200 of the list's canvas pixels.
    EXPECT_NEAR(quads[0].corners[0].x, 960 - 100, 0.01f);
    EXPECT_NEAR(quads[0].corners[2].y, 540 + 100, 0.01f);
}

// The clip drives the panel's scale and, by name, its child's position and alpha. At time scale 0
// an animator on scaled time would stay at its first keys, so it is the end values after the long
// run of frames that prove unscaled time is used.
TEST_F(WidgetsTest, PanelAnimationsMoveScaleAndFadeWidgetsInUnscaledTime) {
    Object& panel = element("Panel", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 400}});
    Object& buttonObject = element("Button", &panel);
    auto& image = buttonObject.addComponent<Image>();
    int clicks = 0;
    buttonObject.addComponent<Button>().onClick.addListener([&] { ++clicks; });
    std::vector<std::string> problems;
    auto controller = AnimatorController::fromJson(Json::parse(R"({
        "defaultState": "Open",
        "clips": {"open": {"length": 0.2, "tracks": [
            {"target": "", "property": "scale", "keys": [[0, 0.9], [0.2, 1]]},
            {"target": "Button", "property": "position", "keys": [[0, [0, 0]], [0.2, [300, 0]]]},
            {"target": "Button", "property": "alpha", "keys": [[0, 0.2], [0.2, 1]]}]}},
        "states": {"Open": {"clip": "open"}}})"),
                                                   "PanelOpen", nullptr, problems);
    ASSERT_TRUE(controller) << (problems.empty() ? "" : problems.front());
    auto& animator = panel.addComponent<Animator>();
    animator.setUnscaledTime(true);
    animator.setController(controller);
    runtime.time().setTimeScale(0); // panels open over a paused game
    frame();
    frame();
    // Still inside the 0.2 s clip: the scale starts at 0.9, a width of 720, and the alpha at 0.2.
    EXPECT_LT(rectOf(panel).worldBounds().width, 800);
    EXPECT_LT(image.color.a, 1);
    for (int i = 0; i < 20; ++i)
        frame();
    expectRect(rectOf(panel).worldBounds(), {560, 340, 800, 400});
    // The button's offset is scaled by its parent, so 1260 is reached only when the panel is back
    // at scale 1; at 0.9 the same offset would end at 960 + 270.
    EXPECT_NEAR(rectOf(buttonObject).worldCenter().x, 960 + 300, 0.01f);
    EXPECT_NEAR(rectOf(buttonObject).anchoredPosition().x, 300, 0.01f);
    EXPECT_FLOAT_EQ(image.color.a, 1);
    tap({960 + 300, 540});
    EXPECT_EQ(clicks, 1) << "the button takes taps where the animation left it";
}

// Nine quads are expected in rows from the bottom left, so index 0 is the bottom-left corner and
// index 4 the middle. Corner pieces keep the border's 16 pixels whatever the size of the image.
TEST_F(WidgetsTest, SlicedImageKeepsItsCornersAndStretchesItsMiddle) {
    auto texture = std::make_shared<render::Texture>();
    texture->width = texture->height = 64;
    auto sprite = std::make_shared<render::Sprite>();
    sprite->texture = texture;
    sprite->width = sprite->height = 64;
    sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 16;
    Object& frameObject =
        element("Frame", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
    auto& image = frameObject.addComponent<Image>();
    image.sprite = sprite;
    image.type = Image::Type::Sliced;
    frame();
    const auto& quads = nf::render::FrameDrawList::of(runtime).ui;
    ASSERT_EQ(quads.size(), 9u);
    // Bottom-left corner: 16x16 canvas pixels over the sprite's bottom-left 16x16 texels.
    EXPECT_NEAR(quads[0].corners[2].x - quads[0].corners[0].x, 16, 1e-3f);
    EXPECT_NEAR(quads[0].corners[2].y - quads[0].corners[0].y, 16, 1e-3f);
    // Texture v grows downwards, so the sprite's bottom edge is at 1. The border ends at u = 16 /
    // 64 = 0.25.
    EXPECT_NEAR(quads[0].uv[0].y, 1, 1e-5f);
    EXPECT_NEAR(quads[0].uv[2].x, 0.25f, 1e-5f);
    // The middle stretches over the rest.
    EXPECT_NEAR(quads[4].corners[2].x - quads[4].corners[0].x, 400 - 32, 1e-3f);
    EXPECT_NEAR(quads[4].corners[2].y - quads[4].corners[0].y, 200 - 32, 1e-3f);
}

} // namespace
} // namespace nf::ui::testing
