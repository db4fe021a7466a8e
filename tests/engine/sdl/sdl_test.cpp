// The windowed backend on a real (virtual) display: the window and its events, the renderer's output
// read back through screenshots, batching, texture uploads and the audio queue.

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/gl/GlRenderer.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/VirtualDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <tuple>

using namespace nf;
namespace fs = std::filesystem;

// The GL driver and the libraries SDL opens are loaded and unloaded at run time, so what they keep
// until exit cannot even be traced to a library; leak checking says nothing about our code here.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

std::unique_ptr<VirtualDisplay> gDisplay;

class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // A private server when we can have one: no windows on a developer's desktop, and test
        // binaries never share a display.
        if (VirtualDisplay::available()) {
            std::string error;
            gDisplay = VirtualDisplay::start(1280, 720, &error);
            ASSERT_TRUE(gDisplay) << error;
        }
    }
    void TearDown() override { gDisplay.reset(); }
};

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

constexpr int kWidth = 640, kHeight = 360;

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // (x, y) with y from the bottom, like the pointer.
    std::tuple<int, int, int> at(int x, int yFromBottom) const {
        const size_t i = (size_t(height - 1 - yFromBottom) * size_t(width) + size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

// Takes a screenshot of the last frame and reads it back.
Image screenshotOf(Platform& platform, const std::string& name) {
    const fs::path file =
        fs::temp_directory_path() / ("nightfold-" + name + "-" + std::to_string(::getpid()) + ".png");
    std::string error;
    Image image;
    EXPECT_TRUE(platform.screenshot(file, &error)) << error;
    int channels = 0;
    uint8_t* data = stbi_load(file.c_str(), &image.width, &image.height, &channels, 4);
    EXPECT_TRUE(data) << "the screenshot is not a PNG";
    if (data) {
        image.rgba.assign(data, data + size_t(image.width) * size_t(image.height) * 4);
        stbi_image_free(data);
    }
    fs::remove(file);
    return image;
}

std::shared_ptr<render::Texture> texture(int w, int h, std::vector<uint8_t> rgba, std::string name = "t") {
    auto t = std::make_shared<render::Texture>();
    t->id = render::Texture::nextId();
    t->width = w;
    t->height = h;
    t->rgba = std::move(rgba);
    t->version = 1;
    t->name = std::move(name);
    return t;
}

std::shared_ptr<render::Texture> solidTexture(uint8_t r, uint8_t g, uint8_t b, int size = 4) {
    std::vector<uint8_t> px;
    for (int i = 0; i < size * size; ++i)
        px.insert(px.end(), {r, g, b, 255});
    return texture(size, size, px);
}

render::Quad rect(float x0, float y0, float x1, float y1, Color color = {1, 1, 1, 1},
                  std::shared_ptr<render::Texture> tex = nullptr) {
    render::Quad q;
    q.corners[0] = {x0, y0};
    q.corners[1] = {x1, y0};
    q.corners[2] = {x1, y1};
    q.corners[3] = {x0, y1};
    q.color = color;
    q.texture = std::move(tex);
    return q;
}

// A frame whose world spans x -8.89..8.89 and y -5..5 over the 640 x 360 window: 36 pixels a unit.
render::DrawList frame() {
    render::DrawList list;
    list.view.center = {0, 0};
    list.view.orthographicSize = 5;
    list.view.aspect = float(kWidth) / float(kHeight);
    list.clearColor = {0.2f, 0.4f, 0.6f, 1};
    return list;
}

// The pixel under a world point.
std::pair<int, int> pixelOf(float wx, float wy) {
    const float halfW = 5.0f * kWidth / kHeight;
    return {int((wx / halfW + 1) * 0.5f * kWidth), int((wy / 5.0f + 1) * 0.5f * kHeight)};
}

class SdlPlatformTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SdlOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.unpaced = true;
        std::string error;
        platform_ = createSdlPlatform(options, &error);
        ASSERT_TRUE(platform_) << error;
    }
    static void TearDownTestSuite() { platform_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(platform_);
        dir_ = fs::temp_directory_path() / ("nightfold-sdl-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    SdlPlatform& sdl() { return static_cast<SdlPlatform&>(*platform_); }

    Image shoot(const render::DrawList& list) {
        platform_->present(list);
        return screenshotOf(*platform_, "shot");
    }

    static std::unique_ptr<Platform> platform_;
    fs::path dir_;
};

std::unique_ptr<Platform> SdlPlatformTest::platform_;

void expectColour(const Image& image, int x, int y, std::tuple<int, int, int> want, const char* what) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        ADD_FAILURE() << what << ": (" << x << ", " << y << ") is outside the " << image.width << "x"
                      << image.height << " screenshot";
        return;
    }
    const auto [r, g, b] = image.at(x, y);
    const auto [wr, wg, wb] = want;
    EXPECT_TRUE(std::abs(r - wr) <= 3 && std::abs(g - wg) <= 3 && std::abs(b - wb) <= 3)
        << what << " at (" << x << ", " << y << "): got " << r << "," << g << "," << b << " want " << wr
        << "," << wg << "," << wb;
}

// Queues window events of one kind after another, as the window manager sends them.
void pushWindowEvents(Uint32 windowId, std::initializer_list<SDL_WindowEventID> kinds) {
    for (SDL_WindowEventID kind : kinds) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId;
        e.window.event = static_cast<Uint8>(kind);
        SDL_PushEvent(&e);
    }
}

void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

void pushKeyDown(Uint32 windowId, SDL_Keycode key, SDL_Scancode scancode, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowId;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scancode;
    SDL_PushEvent(&e);
}

} // namespace

TEST(SdlPlatformNoDisplay, SaysHowToRunOne) {
    const char* oldDisplay = std::getenv("DISPLAY");
    const std::string saved = oldDisplay ? oldDisplay : "";
    const char* oldWayland = std::getenv("WAYLAND_DISPLAY");
    const std::string savedWayland = oldWayland ? oldWayland : "";
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // Where no display answers SDL falls back to drawing into memory; that is no window either.
    // (Listing the drivers keeps a machine's own console driver out of the test.)
    ::setenv("SDL_VIDEODRIVER", "x11,offscreen", 1);

    std::string error;
    auto platform = createSdlPlatform({}, &error);

    ::unsetenv("SDL_VIDEODRIVER");
    if (oldDisplay)
        ::setenv("DISPLAY", saved.c_str(), 1);
    if (oldWayland)
        ::setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);

    EXPECT_FALSE(platform);
    EXPECT_EQ(error, "no display: set DISPLAY or run under xvfb-run (xvfb-run -a make play)");
}

TEST_F(SdlPlatformTest, OpensAWindowAndReportsItsSize) {
    EXPECT_TRUE(platform_->hasWindow());
    EXPECT_EQ(platform_->screenSize(), Vec2(kWidth, kHeight));
    Runtime runtime;
    runtime.setScreenSize({1, 1});
    EXPECT_TRUE(platform_->pollEvents(runtime));
    EXPECT_EQ(runtime.screenSize(), Vec2(kWidth, kHeight));

    platform_->nextFrameSeconds();
    SDL_Delay(5);
    const double seconds = platform_->nextFrameSeconds();
    EXPECT_GE(seconds, 0.004);
    EXPECT_LE(seconds, 0.1);
    SDL_Delay(150); // a long stall still advances the game by at most 0.1 s
    EXPECT_DOUBLE_EQ(platform_->nextFrameSeconds(), 0.1);
}

TEST_F(SdlPlatformTest, ScreenshotShowsEachQuadWithItsColourTintFlashAndGrey) {
    render::DrawList list = frame();
    // A 2 x 2 texture: red, green / blue, yellow (rows from the top).
    auto quadrants = texture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255});
    auto white = solidTexture(255, 255, 255);

    list.world.push_back(rect(-8, -4, -6, -2, {1, 0, 0, 1}));          // solid red
    list.world.push_back(rect(-4, -4, 0, 0, {1, 1, 1, 1}, quadrants)); // textured
    list.world.push_back(rect(1, -4, 3, -2, {1, 0, 1, 1}, white));     // tinted magenta
    auto flash = rect(4, -4, 6, -2, {1, 0, 0, 1});
    flash.fillPhase = 1;
    flash.fillColor = {0, 1, 0, 1};
    list.world.push_back(flash); // full flash: green
    auto half = rect(-8, 1, -6, 3, {1, 0, 0, 1});
    half.fillPhase = 0.5f;
    half.fillColor = {0, 0, 1, 1};
    list.world.push_back(half); // half flash: purple
    auto grey = rect(-4, 1, -2, 3, {1, 0, 0, 1});
    grey.grey = true;
    list.world.push_back(grey);                              // grey material
    list.world.push_back(rect(0, 1, 2, 3, {1, 1, 1, 0.5f})); // half-transparent white
    list.world.push_back(rect(3, 1, 5, 3, {0, 0, 1, 1}));    // drawn first...
    list.world.push_back(rect(4, 1, 6, 3, {1, 1, 0, 1}));    // ...this one on top
    auto fading = rect(6.5f, 1, 8.5f, 3, {1, 0, 0, 0.5f});
    fading.fillPhase = 1;
    list.world.push_back(fading); // flash keeps the alpha
    // The UI in canvas pixels (1920 x 1080 over the 640 x 360 window): a yellow box at the top right.
    list.ui.push_back(rect(1620, 840, 1860, 1020, {1, 1, 0, 1}));

    const Image image = shoot(list);
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);

    struct Probe {
        float wx, wy;
        std::tuple<int, int, int> colour;
        const char* what;
    };
    const Probe probes[] = {
        {-7, -3, {255, 0, 0}, "solid red"},
        {-3, -1, {255, 0, 0}, "texture top-left"},
        {-1, -1, {0, 255, 0}, "texture top-right"},
        {-3, -3, {0, 0, 255}, "texture bottom-left"},
        {-1, -3, {255, 255, 0}, "texture bottom-right"},
        {2, -3, {255, 0, 255}, "tint"},
        {5, -3, {0, 255, 0}, "full flash"},
        {-7, 2, {128, 0, 128}, "half flash"},
        {-3, 2, {76, 76, 76}, "grey material"},
        {1, 2, {153, 178, 204}, "half-transparent over the clear colour"},
        {3.5f, 2, {0, 0, 255}, "lower of two"},
        {5.5f, 2, {255, 255, 0}, "upper of two"},
        {7.5f, 2, {153, 178, 204}, "flashed half-transparent over the clear colour"},
        {7.5f, -4.5f, {51, 102, 153}, "clear colour"},
    };
    for (const Probe& p : probes) {
        const auto [x, y] = pixelOf(p.wx, p.wy);
        expectColour(image, x, y, p.colour, p.what);
    }
    expectColour(image, 580, 310, {255, 255, 0}, "UI box");

    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < image.height; y += 4)
        for (int x = 0; x < image.width; x += 4)
            colours.insert(image.at(x, y));
    EXPECT_GE(colours.size(), 10u) << "the screenshot shows too few colours to hold the quads";
}

TEST_F(SdlPlatformTest, LightDimsTheWorldButNotTheUi) {
    render::DrawList list = frame();
    list.lightIntensity = 0.5f;
    list.lightColor = {1, 1, 0.5f, 1};
    list.world.push_back(rect(-8, -4, -6, -2, {1, 1, 1, 1}));
    list.ui.push_back(rect(1620, 840, 1860, 1020, {1, 1, 1, 1}));
    const Image image = shoot(list);
    const auto [x, y] = pixelOf(-7, -3);
    expectColour(image, x, y, {128, 128, 64}, "lit world");
    expectColour(image, 580, 310, {255, 255, 255}, "UI");
    expectColour(image, 320, 180, {51, 102, 153}, "clear colour");
}

TEST_F(SdlPlatformTest, ClipRectanglesCutQuadsInTheirOwnSpace) {
    render::DrawList list = frame();
    auto world = rect(-8, -4, 0, 0, {1, 0, 0, 1});
    world.clip = {true, -8, -4, -4, 0}; // the left half only
    list.world.push_back(world);
    auto ui = rect(960, 0, 1920, 540, {0, 1, 0, 1});
    ui.clip = {true, 1440, 0, 1920, 270}; // the bottom-right quarter of the quad
    list.ui.push_back(ui);
    const Image image = shoot(list);

    auto [ix, iy] = pixelOf(-6, -2);
    expectColour(image, ix, iy, {255, 0, 0}, "inside the world clip");
    auto [ox, oy] = pixelOf(-2, -2);
    expectColour(image, ox, oy, {51, 102, 153}, "outside the world clip");
    expectColour(image, 600, 40, {0, 255, 0}, "inside the UI clip");
    expectColour(image, 400, 40, {51, 102, 153}, "outside the UI clip (left)");
    expectColour(image, 600, 120, {51, 102, 153}, "outside the UI clip (above)");
}

TEST_F(SdlPlatformTest, TexturesUploadAgainOnlyWhenTheirVersionChanges) {
    auto tex = solidTexture(255, 0, 0);
    render::DrawList list = frame();
    list.world.push_back(rect(-8, -4, -6, -2, {1, 1, 1, 1}, tex));
    const auto [x, y] = pixelOf(-7, -3);

    expectColour(shoot(list), x, y, {255, 0, 0}, "first upload");
    for (size_t i = 0; i < tex->rgba.size(); i += 4)
        tex->rgba[i] = 0, tex->rgba[i + 2] = 255;
    expectColour(shoot(list), x, y, {255, 0, 0}, "same version: the uploaded pixels stay");
    ++tex->version;
    expectColour(shoot(list), x, y, {0, 0, 255}, "new version");

    // A texture that grows (a glyph atlas) is packed again at its new size.
    tex->width = tex->height = 64;
    tex->rgba.assign(64 * 64 * 4, 0);
    for (size_t i = 0; i < tex->rgba.size(); i += 4)
        tex->rgba[i + 1] = 255, tex->rgba[i + 3] = 255;
    ++tex->version;
    expectColour(shoot(list), x, y, {0, 255, 0}, "grown texture");
}

TEST_F(SdlPlatformTest, AtlasSpaceOfTexturesThatAreGoneIsReused) {
    // Textures come and go (a new one every frame, the old one dropped) while one stays for good:
    // the atlas fills, packs again, and every frame still draws the right pixels in one call.
    auto kept = solidTexture(255, 0, 0, 32);
    const auto [kx, ky] = pixelOf(-7, -3);
    const auto [nx, ny] = pixelOf(-3, -3);
    for (int i = 0; i < 24; ++i) {
        const uint8_t shade = uint8_t(40 + i * 8);
        auto passing = solidTexture(0, shade, 255 - shade, 600);
        render::DrawList list = frame();
        list.world.push_back(rect(-8, -4, -6, -2, {1, 1, 1, 1}, kept));
        list.world.push_back(rect(-4, -4, -2, -2, {1, 1, 1, 1}, passing));
        const Image image = shoot(list);
        expectColour(image, kx, ky, {255, 0, 0}, "the texture kept");
        expectColour(image, nx, ny, {0, shade, 255 - shade}, "this frame's texture");
        ASSERT_EQ(sdl().drawCalls(), 1) << "frame " << i;
        if (::testing::Test::HasFailure())
            break;
    }
}

// A picture of the package holds its pixels only for its upload: decoded from its source, drawn,
// dropped; packed again when the atlas fills, it is decoded again. A source that fails is asked once.
TEST_F(SdlPlatformTest, ATextureWithASourceIsDecodedForEachUploadAndHoldsNoPixelsAfter) {
    auto kept = texture(32, 32, {}, "from the package");
    int decodes = 0;
    kept->source = [&decodes](render::Texture::Pixels& out, std::string&) {
        ++decodes;
        auto* pixels = static_cast<uint8_t*>(std::malloc(32 * 32 * 4));
        for (int i = 0; i < 32 * 32 * 4; ++i)
            pixels[i] = i % 4 == 1 || i % 4 == 2 ? 0 : 255; // red
        out.held = {pixels, std::free};
        out.data = pixels;
        return true;
    };
    auto broken = texture(16, 16, {}, "unreadable");
    int brokenAsked = 0;
    broken->source = [&brokenAsked](render::Texture::Pixels&, std::string& why) {
        ++brokenAsked;
        why = "not a readable PNG";
        return false;
    };
    const auto [kx, ky] = pixelOf(-7, -3);
    const auto [nx, ny] = pixelOf(-3, -3);
    const auto [bx, by] = pixelOf(1, -3);
    for (int i = 0; i < 24; ++i) {
        auto passing = solidTexture(0, 255, 0, 600); // fills the atlas until it packs again
        render::DrawList list = frame();
        list.world.push_back(rect(-8, -4, -6, -2, {1, 1, 1, 1}, kept));
        list.world.push_back(rect(-4, -4, -2, -2, {1, 1, 1, 1}, passing));
        list.world.push_back(rect(0, -4, 2, -2, {1, 1, 1, 1}, broken));
        const Image image = shoot(list);
        expectColour(image, kx, ky, {255, 0, 0}, "the decoded texture");
        expectColour(image, nx, ny, {0, 255, 0}, "this frame's texture");
        expectColour(image, bx, by, {51, 102, 153}, "the unreadable texture's quad");
        EXPECT_TRUE(kept->rgba.empty()) << "frame " << i << ": the pixels outlived their upload";
        if (i == 0)
            EXPECT_EQ(decodes, 1) << "decoded once for the first upload";
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(decodes, 1) << "the atlas was packed again without decoding the texture again";
    EXPECT_LT(decodes, 24) << "decoded for frames that uploaded nothing";
    EXPECT_EQ(brokenAsked, 1);
}

TEST_F(SdlPlatformTest, DrawsATextureLargerThanAnAtlasPage) {
    auto wide = solidTexture(0, 255, 0, 1);
    wide->width = 3000;
    wide->height = 2;
    wide->rgba.assign(size_t(3000 * 2 * 4), 255);
    for (size_t i = 0; i < wide->rgba.size(); i += 4)
        wide->rgba[i] = wide->rgba[i + 2] = 0;
    render::DrawList list = frame();
    list.world.push_back(rect(-8, -4, -6, -2, {1, 1, 1, 1}, wide));
    list.world.push_back(rect(-4, -4, -2, -2, {1, 0, 0, 1}));
    const Image image = shoot(list);
    const auto [wx, wy] = pixelOf(-7, -3);
    expectColour(image, wx, wy, {0, 255, 0}, "large texture");
    const auto [sx, sy] = pixelOf(-3, -3);
    expectColour(image, sx, sy, {255, 0, 0}, "solid quad after it");
}

TEST_F(SdlPlatformTest, DrawsATextureLargerThanTheGpuTakesShrunk) {
    // Wider than any texture the GPU can hold: left half red, right half blue.
    const int width = 65536, height = 2;
    auto huge = texture(width, height, std::vector<uint8_t>(size_t(width) * height * 4, 255), "huge");
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &huge->rgba[(size_t(y) * width + size_t(x)) * 4];
            p[0] = x < width / 2 ? 255 : 0;
            p[1] = 0;
            p[2] = x < width / 2 ? 0 : 255;
        }
    render::DrawList list = frame();
    list.world.push_back(rect(-8, -4, 0, -2, {1, 1, 1, 1}, huge));
    const Image image = shoot(list);
    const auto [lx, ly] = pixelOf(-6, -3);
    expectColour(image, lx, ly, {255, 0, 0}, "left half");
    const auto [rx, ry] = pixelOf(-2, -3);
    expectColour(image, rx, ry, {0, 0, 255}, "right half");
}

TEST_F(SdlPlatformTest, ASpriteDrawnSmallAveragesItsPixelsInsteadOfPickingSome) {
    // A one-pixel checkerboard shrunk seven times reads as even grey, not as a pattern of black and
    // white: what keeps sprites from shimmering as they walk. (Seven texels a pixel puts every
    // pixel's centre on a texel's centre, where plain filtering would pick that one texel.)
    constexpr int kSize = 224;
    std::vector<uint8_t> px;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const uint8_t v = (x + y) % 2 ? 255 : 0;
            px.insert(px.end(), {v, v, v, 255});
        }
    render::DrawList list = frame();
    const float side = 32.0f / 36.0f; // 32 pixels
    list.world.push_back(rect(-4, -4, -4 + side, -4 + side, {1, 1, 1, 1}, texture(kSize, kSize, px)));
    const Image image = shoot(list);
    const auto [x0, y0] = pixelOf(-4, -4);
    for (int dy = 6; dy < 26; dy += 5)
        for (int dx = 6; dx < 26; dx += 5)
            expectColour(image, x0 + dx, y0 + dy, {128, 128, 128}, "shrunk checkerboard");
}

TEST_F(SdlPlatformTest, BatchesQuadsIntoFewDrawCalls) {
    std::vector<std::shared_ptr<render::Texture>> textures;
    for (int i = 0; i < 6; ++i)
        textures.push_back(solidTexture(uint8_t(40 * i), 200, 100, 32 + 8 * i));
    render::DrawList list = frame();
    for (int i = 0; i < 500; ++i) {
        const float x = -8 + float(i % 25) * 0.6f, y = -4 + float(i / 25) * 0.4f;
        // Textured and solid quads mixed in one list, with flashes and greys, share one batch.
        auto q = rect(x, y, x + 0.5f, y + 0.3f, {1, 1, 1, 1}, i % 4 == 3 ? nullptr : textures[size_t(i) % 6]);
        q.fillPhase = (i % 7 == 0) ? 0.5f : 0;
        q.grey = i % 11 == 0;
        list.world.push_back(q);
    }
    for (int i = 0; i < 40; ++i)
        list.ui.push_back(
            rect(float(i) * 40, 1000, float(i) * 40 + 30, 1070, {1, 0.5f, 0, 1}, textures[size_t(i) % 6]));
    platform_->present(list);
    EXPECT_EQ(sdl().drawCalls(), 2) << "one for the world, one for the UI";
    EXPECT_EQ(sdl().quadsDrawn(), 540);

    // A clip rectangle costs a draw call where it starts and one where it ends.
    list.world[200].clip = {true, -8, -5, 8, 5};
    list.world[201].clip = {true, -8, -5, 8, 5};
    platform_->present(list);
    EXPECT_EQ(sdl().drawCalls(), 4);
}

// A disc with a hard edge in a transparent surround: a pixel cut off too close to it would lose a
// visible part of the edge, at any mipmap level.
std::shared_ptr<render::Texture> disc(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float dx = (x + 0.5f) / float(width) - 0.5f, dy = (y + 0.5f) / float(height) - 0.5f;
            const bool in = dx * dx + dy * dy < 0.09f;
            px.insert(px.end(), {r, g, b, uint8_t(in ? 255 : 0)});
        }
    return texture(width, height, px, "disc");
}

TEST_F(SdlPlatformTest, FillShortcutsChangeNoPixelAndFillFewer) {
    auto ground = solidTexture(120, 190, 90, 64);
    auto sprite = disc(128, 128, 250, 120, 40);
    auto sheet = disc(256, 128, 60, 90, 230);   // two frames side by side; the disc spans both
    auto fence = disc(1100, 60, 230, 230, 230); // a picture at screen size: a page of its own
    auto empty = texture(16, 16, std::vector<uint8_t>(16 * 16 * 4, 0), "empty");
    render::DrawList list = frame();
    list.world.push_back(rect(-9, -5, 9, 5, {1, 1, 1, 1}, ground)); // opaque under everything
    list.world.push_back(rect(-8, 3, 8, 4.5f, {1, 1, 1, 1}, fence));
    int n = 0;
    for (float size : {3.0f, 1.0f, 0.45f, 0.2f}) // 108 px down to 7 px: mipmap levels 0 to 4
        for (int variant = 0; variant < 5; ++variant, ++n) {
            const float x = -8 + float(n % 10) * 1.7f, y = -4 + float(n / 10) * 2.5f;
            auto q = rect(x, y, x + size, y + size * (variant == 4 ? 0.6f : 1), {1, 1, 1, 1}, sprite);
            if (variant == 1) // flipped
                for (auto& uv : q.uv)
                    uv.x = 1 - uv.x;
            if (variant == 2) { // rotated by 30 degrees about its corner
                const float c = std::cos(0.5236f), s = std::sin(0.5236f);
                for (auto& p : q.corners) {
                    const Vec2 d = p - q.corners[0];
                    p = q.corners[0] + Vec2{c * d.x - s * d.y, s * d.x + c * d.y};
                }
            }
            if (variant == 3) { // the left frame of a sheet, tinted half transparent and flashing
                q.texture = sheet;
                q.uv[1].x = q.uv[2].x = 0.5f;
                q.color = {1, 1, 1, 0.5f};
                q.fillPhase = 0.4f;
            }
            if (variant == 4) // squashed and grey
                q.grey = true;
            list.world.push_back(q);
        }
    list.world.push_back(rect(4, -4, 6, -2, {1, 1, 1, 1}, empty));
    // The UI: images at two sizes, enough of them plain to be drawn by the plain program, with a
    // grey one and a flashing one among them.
    for (int i = 0; i < 8; ++i) {
        const float size = i % 2 ? 330 : 270;
        auto q = rect(20 + float(i) * 235, 500, 20 + float(i) * 235 + size, 500 + size, {1, 1, 1, 1}, sprite);
        q.grey = i == 2;
        q.fillPhase = i == 5 ? 0.7f : 0;
        list.ui.push_back(q);
    }

    const Image fast = shoot(list);
    const double filledFast = sdl().renderer().lastFrame().pixelsFilled;
    sdl().renderer().setFillShortcuts(false);
    const Image reference = shoot(list);
    const double filledWhole = sdl().renderer().lastFrame().pixelsFilled;
    sdl().renderer().setFillShortcuts(true);

    // Moving a quad's corners moves where the rasteriser's interpolation rounds: a pixel may come
    // out one step apart, never more (a pixel cut off that should show would be far off).
    ASSERT_EQ(fast.rgba.size(), reference.rgba.size());
    int worst = 0, worstX = -1, worstY = -1;
    for (size_t i = 0; i < fast.rgba.size(); ++i) {
        const int d = std::abs(int(fast.rgba[i]) - int(reference.rgba[i]));
        if (d > worst) {
            worst = d;
            worstX = int(i / 4) % fast.width;
            worstY = fast.height - 1 - int(i / 4) / fast.width;
        }
    }
    EXPECT_LE(worst, 1) << "at (" << worstX << ", " << worstY << ")";
    EXPECT_LT(filledFast, filledWhole * 0.95) << "trimmed quads fill fewer pixels";
}

TEST_F(SdlPlatformTest, SkipsATextureWithoutItsPixelsAndDrawsTheRest) {
    auto broken = texture(16, 16, std::vector<uint8_t>(10, 255), "broken");
    render::DrawList list = frame();
    list.world.push_back(rect(-8, -4, -6, -2, {1, 1, 1, 1}, broken));
    list.world.push_back(rect(-4, -4, -2, -2, {1, 0, 0, 1}));
    const Image image = shoot(list);
    auto [bx, by] = pixelOf(-7, -3);
    expectColour(image, bx, by, {51, 102, 153}, "broken texture's quad");
    auto [rx, ry] = pixelOf(-3, -3);
    expectColour(image, rx, ry, {255, 0, 0}, "the next quad");
    EXPECT_EQ(sdl().quadsDrawn(), 1);
}

TEST_F(SdlPlatformTest, ScreenshotIntoAMissingFolderFailsWithAReason) {
    platform_->present(frame());
    std::string error;
    EXPECT_FALSE(platform_->screenshot(dir_ / "no-such-folder" / "shot.png", &error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
}

TEST_F(SdlPlatformTest, MapsMouseKeysAndWindowEventsIntoTheRuntime) {
    Runtime runtime;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_TRUE(window);
    const Uint32 id = SDL_GetWindowID(window);
    platform_->pollEvents(runtime); // drain what the window said when it opened

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 40;
    SDL_PushEvent(&e);
    pushKeyDown(id, SDLK_SPACE, SDL_SCANCODE_SPACE);
    pushWindowEvents(id, {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED});

    ASSERT_TRUE(platform_->pollEvents(runtime));
    runtime.step(1.0 / 60);
    EXPECT_TRUE(runtime.system<nf::Input>().pointerPressedThisFrame());
    EXPECT_EQ(runtime.system<nf::Input>().pointerPosition(), Vec2(100.5f, kHeight - 40.5f))
        << "origin at the bottom-left";
    EXPECT_TRUE(runtime.system<nf::Input>().keyPressedThisFrame("Space"));
    EXPECT_FALSE(runtime.focused());
    EXPECT_TRUE(runtime.paused());

    // A touch's mouse copy is not a second press; the finger itself is the pointer.
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.windowID = id;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&e);
    pushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.25f);
    pushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.25f); // a second finger is ignored while the first is down
    pushWindowEvents(id, {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_RESTORED});

    ASSERT_TRUE(platform_->pollEvents(runtime));
    runtime.step(1.0 / 60);
    EXPECT_FALSE(runtime.system<nf::Input>().pointerReleasedThisFrame());
    EXPECT_TRUE(runtime.system<nf::Input>().pointerPressedThisFrame());
    EXPECT_EQ(runtime.system<nf::Input>().pointerPosition(), Vec2(kWidth * 0.25f, kHeight * 0.75f));
    EXPECT_TRUE(runtime.focused());
    EXPECT_FALSE(runtime.paused());

    // Only the first finger moves and lifts the pointer; a held key's repeats are not presses; the
    // app sent to the background pauses the game as minimising does.
    pushFinger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    pushFinger(SDL_FINGERMOTION, 8, 0.9f, 0.9f);
    pushFinger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    pushKeyDown(id, SDLK_a, SDL_SCANCODE_A, true);
    e = {};
    e.type = SDL_APP_DIDENTERBACKGROUND;
    SDL_PushEvent(&e);
    ASSERT_TRUE(platform_->pollEvents(runtime));
    runtime.step(1.0 / 60);
    EXPECT_TRUE(runtime.system<nf::Input>().pointerHeld());
    EXPECT_EQ(runtime.system<nf::Input>().pointerPosition(), Vec2(kWidth * 0.5f, kHeight * 0.5f));
    EXPECT_FALSE(runtime.system<nf::Input>().keyPressedThisFrame("A"));
    EXPECT_TRUE(runtime.paused());

    pushFinger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    e = {};
    e.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&e);
    ASSERT_TRUE(platform_->pollEvents(runtime));
    runtime.step(1.0 / 60);
    EXPECT_TRUE(runtime.system<nf::Input>().pointerReleasedThisFrame());
    EXPECT_FALSE(runtime.paused());

    pushWindowEvents(id, {SDL_WINDOWEVENT_CLOSE});
    EXPECT_FALSE(platform_->pollEvents(runtime)) << "closing the window ends the game";
}

TEST_F(SdlPlatformTest, F11TogglesFullScreenWhoeverPressesIt) {
    // The window answers its keys in one place, from the keys a frame applied: the window
    // system's F11 and a script's (queued straight into the input, as press-key does) alike.
    // Full screen fills the display and leaving it gives the window its size back.
    Runtime runtime;
    const Uint32 id = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    const Vec2 windowed = platform_->screenSize();
    auto pressF11 = [&](bool fromWindowSystem) {
        if (fromWindowSystem)
            pushKeyDown(id, SDLK_F11, SDL_SCANCODE_F11);
        ASSERT_TRUE(platform_->pollEvents(runtime));
        if (!fromWindowSystem)
            runtime.system<nf::Input>().queue({nf::InputEvent::Kind::Key, {}, "F11"});
        runtime.step(1.0 / 60);
        EXPECT_TRUE(runtime.system<nf::Input>().keyPressedThisFrame("F11")) << "the game sees it too";
        ASSERT_TRUE(platform_->pollEvents(runtime)); // the window's keys of that frame
    };
    for (bool fromWindowSystem : {true, false, false, true}) {
        const bool wasFull = sdl().fullscreen();
        pressF11(fromWindowSystem);
        EXPECT_EQ(sdl().fullscreen(), !wasFull) << (fromWindowSystem ? "a key" : "a script");
        if (sdl().fullscreen()) {
            EXPECT_GT(runtime.screenSize().x, windowed.x) << "full screen is the display's size";
            EXPECT_EQ(sdl().windowedSize(), windowed) << "what leaving it gives back";
        } else {
            EXPECT_EQ(runtime.screenSize(), windowed);
        }
        ASSERT_TRUE(platform_->pollEvents(runtime));
        EXPECT_EQ(sdl().fullscreen(), !wasFull) << "a frame's keys are answered once";
    }
}

TEST(SdlPlatformWindow, AResizedWindowResizesTheScreenAndTheScreenshot) {
    SdlOptions options;
    options.width = 640;
    options.height = 360;
    options.unpaced = true;
    std::string error;
    auto platform = createSdlPlatform(options, &error);
    ASSERT_TRUE(platform) << error;
    Runtime runtime;
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 800, 500);
    // The server answers when it answers: wait for its word, up to two seconds.
    for (int i = 0; i < 200 && runtime.screenSize() != Vec2(800, 500); ++i) {
        platform->pollEvents(runtime);
        SDL_Delay(10);
    }
    EXPECT_EQ(runtime.screenSize(), Vec2(800, 500));
    EXPECT_EQ(platform->screenSize(), Vec2(800, 500));

    render::DrawList list;
    list.canvasSize = {800, 500};
    list.ui.push_back(rect(700, 400, 800, 500, {1, 0, 0, 1})); // the top-right corner
    platform->present(list);
    const Image image = screenshotOf(*platform, "resize");
    EXPECT_EQ(image.width, 800);
    EXPECT_EQ(image.height, 500);
    expectColour(image, 790, 490, {255, 0, 0}, "the canvas reaches the new corner");
}

namespace {

// A window of the tests' size with a renderer of its own, so that what sits on which atlas page is
// known; none, with `error` said, when it cannot open.
std::unique_ptr<Platform> atlasTestWindow(std::string& error) {
    SdlOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.unpaced = true;
    return createSdlPlatform(options, &error);
}

} // namespace

// A renderer of its own, so that what sits on which atlas page is known.
TEST(SdlRendererAtlas, PagesHoldWhatFitsAndSolidQuadsJoinTheTexturesAroundThem) {
    std::string error;
    auto platform = atlasTestWindow(error);
    ASSERT_TRUE(platform) << error;
    auto& sdl = static_cast<SdlPlatform&>(*platform);

    // Nearly a whole page of sprites, then one that no longer fits beside them and opens a second.
    std::vector<std::shared_ptr<render::Texture>> large;
    render::DrawList first = frame();
    for (int i = 0; i < 4; ++i) {
        large.push_back(solidTexture(0, 255, 0, 1000));
        first.world.push_back(rect(-8, -4, -6, -2, {1, 1, 1, 1}, large.back()));
    }
    auto small = solidTexture(0, 0, 255, 100);
    platform->present(first);

    // A solid quad leading the list goes on the page of the textures after it: one draw call.
    render::DrawList list = frame();
    list.world.push_back(rect(-8, -4, -6, -2, {1, 0, 0, 1}));
    list.world.push_back(rect(-4, -4, -2, -2, {1, 1, 1, 1}, small));
    list.world.push_back(rect(0, -4, 2, -2, {1, 0, 0, 1}));
    list.world.push_back(rect(4, -4, 6, -2, {1, 1, 1, 1}, small));
    // As wide as a page: too wide to share one with the white patch, so a page of its own.
    auto pageWide = solidTexture(255, 255, 0, 1);
    pageWide->width = 2048 - 8;
    pageWide->height = 4;
    pageWide->rgba.assign(size_t(pageWide->width) * 4 * 4, 255);
    for (size_t i = 2; i < pageWide->rgba.size(); i += 4)
        pageWide->rgba[i] = 0;
    list.ui.push_back(rect(960, 540, 1920, 1080, {1, 1, 1, 1}, pageWide));

    platform->present(list);
    EXPECT_EQ(sdl.drawCalls(), 2) << "one for the world, one for the UI";

    const Image image = screenshotOf(*platform, "atlas");
    for (auto [wx, wy, colour, what] : {std::tuple{-7.0f, -3.0f, std::tuple{255, 0, 0}, "leading solid"},
                                        std::tuple{-3.0f, -3.0f, std::tuple{0, 0, 255}, "second page"},
                                        std::tuple{1.0f, -3.0f, std::tuple{255, 0, 0}, "solid between"}}) {
        const auto [x, y] = pixelOf(wx, wy);
        expectColour(image, x, y, colour, what);
    }
    expectColour(image, 480, 270, {255, 255, 0}, "page-wide texture");

    // Pages of their own go with their textures: a big picture replaced frame after frame (and one
    // resized) never piles pages up.
    const int pagesBefore = sdl.atlasPages();
    for (int i = 0; i < 6; ++i) {
        auto big = solidTexture(0, 255, 0, 1);
        big->width = 2100 + (i % 2);
        big->height = 2;
        big->rgba.assign(size_t(big->width) * 2 * 4, 200);
        render::DrawList churn = frame();
        churn.world.push_back(rect(-8, -4, -6, -2, {1, 1, 1, 1}, big));
        platform->present(churn);
        big->width += 10; // the same texture grown
        big->rgba.assign(size_t(big->width) * 2 * 4, 200);
        ++big->version;
        platform->present(churn);
    }
    EXPECT_LE(sdl.atlasPages(), pagesBefore + 1);
}

// A shared page starts low and doubles its height as it fills, carrying what it holds over, so a
// page takes the memory of what is on it; a page of its own that no frame draws any more goes.
TEST(SdlRendererAtlas, APageGrowsAsItFillsAndKeepsWhatItHolds) {
    std::string error;
    auto platform = atlasTestWindow(error);
    ASSERT_TRUE(platform) << error;
    auto& sdl = static_cast<SdlPlatform&>(*platform);
    auto red = solidTexture(255, 0, 0, 32);
    std::vector<std::shared_ptr<render::Texture>> more;
    for (int size : {0, 300, 600, 900}) {
        SCOPED_TRACE("textures of " + std::to_string(size));
        if (size > 0)
            more.push_back(solidTexture(0, uint8_t(size / 4), 255, size));
        render::DrawList list = frame();
        list.world.push_back(rect(-8, -4, -6, -2, {1, 1, 1, 1}, red));
        for (size_t i = 0; i < more.size(); ++i)
            list.world.push_back(rect(-4 + 3 * float(i), -4, -2 + 3 * float(i), -2, {1, 1, 1, 1}, more[i]));
        platform->present(list);
        const Image image = screenshotOf(*platform, "grown");
        const auto [rx, ry] = pixelOf(-7, -3);
        expectColour(image, rx, ry, {255, 0, 0}, "the first texture, carried over");
        for (size_t i = 0; i < more.size(); ++i) {
            const auto [x, y] = pixelOf(-3 + 3 * float(i), -3);
            expectColour(image, x, y, {0, more[i]->rgba[1], 255}, "a later texture");
        }
        EXPECT_EQ(sdl.atlasPages(), 1) << "grown, not a second page";
        EXPECT_EQ(sdl.drawCalls(), 1);
    }

    // A picture at screen size has a page of its own, which goes once no frame draws it.
    auto screen = solidTexture(0, 255, 0, 1100);
    render::DrawList withScreen = frame();
    withScreen.world.push_back(rect(-8, -4, -6, -2, {1, 1, 1, 1}, screen));
    platform->present(withScreen);
    EXPECT_EQ(sdl.atlasPages(), 2);
    render::DrawList without = frame();
    without.world.push_back(rect(-8, -4, -6, -2, {1, 1, 1, 1}, red));
    for (int i = 0; i < 130; ++i)
        platform->present(without);
    EXPECT_EQ(sdl.atlasPages(), 1) << "the idle page of its own is let go";
    platform->present(withScreen);
    expectColour(screenshotOf(*platform, "back"), pixelOf(-7, -3).first, pixelOf(-7, -3).second, {0, 255, 0},
                 "drawn again, uploaded again");
}

TEST(SdlPlatformAudio, TheDevicePlaysThePullAtItsOwnPaceEvenWhileNoFrameRuns) {
    // SDL's "disk" device plays in real time into a file, so what reached it can be read back.
    const fs::path out =
        fs::temp_directory_path() / ("nightfold-audio-" + std::to_string(::getpid()) + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    SdlOptions options;
    options.width = 320;
    options.height = 180;
    options.unpaced = true;
    std::string error;
    auto platform = createSdlPlatform(options, &error);
    ASSERT_TRUE(platform) << error;
    std::atomic<int64_t> pulled{0};
    platform->startAudio(48000, [&](float* samples, int frames) {
        for (int i = 0; i < frames; ++i) {
            samples[2 * i] = 0.5f;      // left
            samples[2 * i + 1] = -3.0f; // right, far beyond full scale
        }
        pulled += frames;
    });
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    ASSERT_TRUE(static_cast<SdlPlatform&>(*platform).audioDeviceOpen());

    // Frames pull nothing themselves, and the device keeps playing through a long stall of the game
    // (no frames at all).
    for (int i = 0; i < 10; ++i)
        platform->afterFrame(1.0 / 60);
    // Half a second of sound is awaited, for up to five seconds: on a loaded machine the device's
    // thread may wait for a core, which says nothing of whether it keeps playing.
    const int64_t before = pulled;
    const auto start = std::chrono::steady_clock::now();
    auto secondsSince = [](auto from) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    };
    do
        SDL_Delay(50);
    while (pulled - before < 24000 && secondsSince(start) < 5.0);
    const double elapsed = secondsSince(start);
    const int64_t during = pulled - before;
    EXPECT_GT(during, int64_t(48000 * 0.25)) << "the device stopped while no frame ran";
    EXPECT_LT(during, int64_t(48000 * (elapsed + 0.2))) << "pulled faster than it plays";
    platform.reset();

    std::string bytes;
    {
        std::ifstream in(out, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove(out);
    ASSERT_GE(bytes.size(), 8u * 1024) << "nothing reached the device";
    std::vector<float> played(bytes.size() / sizeof(float));
    std::memcpy(played.data(), bytes.data(), played.size() * sizeof(float));
    for (size_t i = 0; i + 1 < played.size(); i += 2) {
        ASSERT_FLOAT_EQ(played[i], 0.5f) << "left, frame " << i / 2;
        ASSERT_FLOAT_EQ(played[i + 1], -1.0f) << "right is clipped to full scale, frame " << i / 2;
    }
}

TEST(SdlPlatformAudio, WithoutADevicePullsInStepWithTime) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlOptions options;
    options.width = 320;
    options.height = 180;
    options.unpaced = true;
    std::string error;
    auto platform = createSdlPlatform(options, &error);
    ASSERT_TRUE(platform) << error;
    int64_t pulled = 0;
    platform->startAudio(44100, [&](float*, int frames) { pulled += frames; });
    ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(static_cast<SdlPlatform&>(*platform).audioDeviceOpen());
    for (int i = 0; i < 60; ++i)
        platform->afterFrame(1.0 / 60);
    EXPECT_NEAR(double(pulled), 44100, 1);
}
