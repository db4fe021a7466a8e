// The world's part of the draw list: quads from sprite renderers with their material parameters,
// draw order, culling, the view of the main camera and the 2D light.
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameDrawList.h"
#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

namespace {

struct WorldRenderTest : ::testing::Test {
    nf::Runtime runtime;
    std::shared_ptr<nf::render::Sprite> sprite = std::make_shared<nf::render::Sprite>();

    void SetUp() override {
        runtime.setScreenSize({1600, 900});
        auto texture = std::make_shared<nf::render::Texture>();
        texture->width = 8;
        texture->height = 4;
        sprite->texture = texture;
        sprite->x = 4; // the right half of the texture
        sprite->width = 4;
        sprite->height = 4;
        sprite->pixelsPerUnit = 4; // one world unit square
        sprite->pivot = {0.5f, 0};
        nf::Object& cam = runtime.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.addComponent<nf::Camera>().setOrthographicSize(5);
    }
    nf::SpriteRenderer& renderer(const char* name, nf::Vec3 at) {
        nf::Object& o = runtime.createObject(name);
        o.transform().setPosition(at);
        auto& r = o.addComponent<nf::SpriteRenderer>();
        r.setSprite(sprite);
        return r;
    }
    const nf::render::DrawList& frame() {
        runtime.step(1.0 / 60);
        return nf::render::FrameDrawList::of(runtime);
    }
};

TEST_F(WorldRenderTest, AQuadCarriesPlacementPivotUvAndMaterialParameters) {
    auto& r = renderer("Fox", {2, 1, 0});
    r.object().transform().setLocalScale({2, 1, 1});
    r.setColor({1, 0.5f, 0.5f, 1});
    r.setFloat("_FillPhase", 1.7f); // clamped to the 0..1 the shader expects
    r.setColor("_FillColor", {1, 0, 0, 1});
    const auto& list = frame();
    ASSERT_EQ(list.world.size(), 1u);
    const nf::render::Quad& q = list.world[0];
    // Pivot at the bottom centre; scaled twice as wide.
    EXPECT_EQ(q.corners[0], nf::Vec2(1, 1));
    EXPECT_EQ(q.corners[2], nf::Vec2(3, 2));
    EXPECT_EQ(q.uv[0], nf::Vec2(0.5f, 1));
    EXPECT_EQ(q.uv[2], nf::Vec2(1, 0));
    EXPECT_EQ(q.texture, sprite->texture);
    EXPECT_FLOAT_EQ(q.fillPhase, 1);
    EXPECT_EQ(q.fillColor, (nf::Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(q.color.g, 0.5f);
    r.setFlipX(true);
    EXPECT_EQ(frame().world[0].uv[0], nf::Vec2(1, 1));
    // A quarter turn about the pivot.
    r.object().transform().setRotation(90);
    const auto& turned = frame().world[0];
    EXPECT_NEAR(turned.corners[0].x, 2, 1e-5);
    EXPECT_NEAR(turned.corners[0].y, 0, 1e-5);
    EXPECT_NEAR(turned.corners[2].x, 1, 1e-5);
    EXPECT_NEAR(turned.corners[2].y, 2, 1e-5);
}

TEST_F(WorldRenderTest, DrawOrderIsSortingOrderThenDepthAndOffscreenIsCulled) {
    renderer("Near", {0, -2, -20});
    renderer("Far", {0, 2, 20});
    renderer("Ground", {-2, 0, -100}).setSortingOrder(-1000); // nearest by z, yet the ground
    renderer("Fence", {2, 0, 100}).setSortingOrder(60);       // farthest by z, yet in front
    renderer("Gone", {100, 0, 0});
    auto& hidden = renderer("Hidden", {0, 0, 0});
    hidden.object().setActive(false);
    const auto& list = frame();
    ASSERT_EQ(list.world.size(), 4u);
    // Recognise each quad by the middle of its bottom edge.
    std::vector<nf::Vec2> at;
    for (const auto& q : list.world)
        at.push_back({q.corners[0].x + 0.5f, q.corners[0].y});
    EXPECT_EQ(at[0], nf::Vec2(-2, 0)); // ground
    EXPECT_EQ(at[1], nf::Vec2(0, 2));  // far
    EXPECT_EQ(at[2], nf::Vec2(0, -2)); // near
    EXPECT_EQ(at[3], nf::Vec2(2, 0));  // fence
}

TEST_F(WorldRenderTest, ViewComesFromTheMainCameraAndLightFromThe2DLight) {
    nf::Object& other = runtime.createObject("Other Camera");
    other.addComponent<nf::Camera>().setOrthographicSize(1);
    nf::Camera* main = nf::Camera::main(runtime);
    ASSERT_TRUE(main);
    main->transform().setPosition({3, 4, -10});
    auto* list = &frame();
    EXPECT_EQ(list->view.center, nf::Vec2(3, 4));
    EXPECT_FLOAT_EQ(list->view.orthographicSize, 5);
    EXPECT_FLOAT_EQ(list->view.aspect, 16.0f / 9.0f);
    EXPECT_FLOAT_EQ(list->lightIntensity, 1);

    nf::Object& sun = runtime.createObject("Global Light");
    auto& light = sun.addComponent<nf::Light2D>();
    light.setIntensity(0.35f);
    light.setColor({0.6f, 0.7f, 1, 1});
    list = &frame();
    EXPECT_FLOAT_EQ(list->lightIntensity, 0.35f);
    EXPECT_FLOAT_EQ(list->lightColor.r, 0.6f);
    sun.setActive(false);
    EXPECT_FLOAT_EQ(frame().lightIntensity, 1);

    // Without its tag the first active camera serves.
    main->object().setActive(false);
    EXPECT_EQ(nf::Camera::main(runtime), other.getComponent<nf::Camera>());
    EXPECT_FLOAT_EQ(frame().view.orthographicSize, 1);
}

// A frame nobody presents (headless) builds no quads but still carries the view and the light, which
// the pointer's world point and world canvases read; presenting again brings the quads back.
TEST_F(WorldRenderTest, AFrameNobodyPresentsKeepsItsViewButBuildsNoQuads) {
    renderer("Hen", {1, 1, 0});
    nf::Camera::main(runtime)->transform().setPosition({3, 4, -10});
    nf::render::FrameDrawList::setPresented(runtime, false);
    const auto& hidden = frame();
    EXPECT_TRUE(hidden.world.empty());
    EXPECT_EQ(hidden.view.center, nf::Vec2(3, 4));
    EXPECT_FLOAT_EQ(hidden.view.orthographicSize, 5);
    nf::render::FrameDrawList::setPresented(runtime, true);
    EXPECT_EQ(frame().world.size(), 1u);
}

} // namespace

namespace {

// A copy of a live object is a thing of its own in every engine system, and the original's
// leaving does not take the copy with it.
TEST_F(WorldRenderTest, CopiesOfLiveObjectsJoinTheSystemsOnTheirOwn) {
    auto& r = renderer("Sun", {0, 0, 0});
    r.object().addComponent<nf::Light2D>().setIntensity(0.5f);
    nf::Object& copy = runtime.instantiate(r.object());
    EXPECT_EQ(frame().world.size(), 2u);
    r.object().setActive(false);
    const auto& list = frame();
    EXPECT_EQ(list.world.size(), 1u);
    EXPECT_FLOAT_EQ(list.lightIntensity, 0.5f);
    nf::Object& camCopy = runtime.instantiate(nf::Camera::main(runtime)->object());
    nf::Camera::main(runtime)->object().setActive(false);
    EXPECT_EQ(nf::Camera::main(runtime), camCopy.getComponent<nf::Camera>());
    (void)copy;
}

} // namespace
