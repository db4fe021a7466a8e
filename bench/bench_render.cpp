// Frame cost of the windowed renderer: presenting a farm-like list of sprite quads (creatures with
// their shadows, drawn from a handful of sprite sheets, under the night light) plus a HUD, and the
// draw calls that takes. Runs on $DISPLAY, or on a private Xvfb server when there is none.

#include "engine/platform/gl/GlRenderer.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/VirtualDisplay.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>

using namespace nf;

namespace {

std::unique_ptr<Platform> gPlatform;

// CPU seconds of the whole process, the rasteriser's threads included: steadier than the wall clock
// on a busy machine, where the frame mostly waits for cores.
double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// What every presenting case reports beside its time: the draw calls and quads of the last frame,
// the framebuffer pixels its quads fill (counted by the renderer's batcher, so the rasteriser fills
// exactly those) per pixel of the window, and the CPU time of all the process's threads per frame.
void reportFrame(benchmark::State& state, double cpuStart) {
    auto& sdl = static_cast<SdlPlatform&>(*gPlatform);
    const Vec2 size = sdl.screenSize();
    const double filled = sdl.renderer().lastFrame().pixelsFilled;
    state.counters["draw_calls"] = sdl.drawCalls();
    state.counters["quads"] = sdl.quadsDrawn();
    state.counters["filled_mpx"] = filled / 1e6;
    state.counters["filled_per_px"] = filled / std::max(1.0, double(size.x) * double(size.y));
    state.counters["cpu_ms_all_threads"] =
        (processSeconds() - cpuStart) * 1e3 / std::max<double>(1, double(state.iterations()));
}

// A round body with a transparent surround, like a creature's sprite; or, opaque, the farm's ground.
std::shared_ptr<render::Texture> sheet(int width, int height, uint8_t r, uint8_t g, uint8_t b,
                                       bool opaque = false) {
    auto t = std::make_shared<render::Texture>();
    t->id = render::Texture::nextId();
    t->width = width;
    t->height = height;
    t->rgba.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float dx = (x + 0.5f) / width - 0.5f, dy = (y + 0.5f) / height - 0.5f;
            uint8_t* p = &t->rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = r, p[1] = g, p[2] = b;
            p[3] = opaque || dx * dx + dy * dy < 0.2f ? 255 : 0;
        }
    t->version = 1;
    return t;
}

std::shared_ptr<render::Texture> sheet(int size, uint8_t r, uint8_t g, uint8_t b) {
    return sheet(size, size, r, g, b);
}

render::Quad quad(float cx, float cy, float w, float h, std::shared_ptr<render::Texture> tex) {
    render::Quad q;
    q.texture = std::move(tex);
    q.corners[0] = {cx - w / 2, cy - h / 2};
    q.corners[1] = {cx + w / 2, cy - h / 2};
    q.corners[2] = {cx + w / 2, cy + h / 2};
    q.corners[3] = {cx - w / 2, cy + h / 2};
    return q;
}

void BM_PresentSprites(benchmark::State& state) {
    if (!gPlatform) {
        state.SkipWithError("no window");
        return;
    }
    const int creatures = int(state.range(0));
    std::vector<std::shared_ptr<render::Texture>> sheets;
    for (int i = 0; i < 12; ++i)
        sheets.push_back(sheet(256, uint8_t(60 + 15 * i), uint8_t(200 - 10 * i), 90));
    // The farm's ground: an opaque picture of its size (2016 x 945), under everything.
    auto field = sheet(2016, 945, 124, 195, 91, true);

    render::DrawList list;
    list.view.aspect = 16.0f / 9.0f;
    list.lightIntensity = 0.5f;
    list.lightColor = {0.8f, 0.85f, 1, 1};
    int frame = 0;
    const double cpuStart = processSeconds();
    for (auto _ : state) {
        list.clear();
        list.world.push_back(quad(0, 0, 17.8f, 10, field));
        for (int i = 0; i < creatures; ++i) {
            // Creatures wander the field; each has a shadow below it, drawn first.
            const float x = -4 + std::fmod(float(i) * 1.37f + float(frame) * 0.01f, 11.0f);
            const float y = -4 + std::fmod(float(i) * 0.73f, 6.0f);
            auto shadow = quad(x, y - 0.4f, 0.9f, 0.25f, nullptr);
            shadow.color = {0, 0, 0, 0.25f};
            list.world.push_back(shadow);
            auto body = quad(x, y, 1.0f, 1.0f, sheets[size_t(i) % sheets.size()]);
            body.fillPhase = i % 17 == 0 ? 0.6f : 0;
            list.world.push_back(body);
        }
        for (int i = 0; i < 30; ++i) // the HUD: counters, icons and buttons
            list.ui.push_back(
                quad(80 + float(i % 10) * 180, 1000 - float(i / 10) * 120, 150, 96, sheets[size_t(i) % 3]));
        gPlatform->present(list);
        ++frame;
    }
    reportFrame(state, cpuStart);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PresentSprites)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor under every frame of this run: clearing the window and swapping, with nothing to draw.
// The sprite figures above read best as a multiple of this one.
void BM_PresentClearOnly(benchmark::State& state) {
    if (!gPlatform) {
        state.SkipWithError("no window");
        return;
    }
    render::DrawList list;
    list.view.aspect = 16.0f / 9.0f;
    const double cpuStart = processSeconds();
    for (auto _ : state)
        gPlatform->present(list);
    reportFrame(state, cpuStart);
}
BENCHMARK(BM_PresentClearOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// A texture whose pixels change every frame (a glyph atlas taking new letters, at worst) costs its
// upload and the page's mipmaps on top of the frame.
void BM_PresentWithAChangingTexture(benchmark::State& state) {
    if (!gPlatform) {
        state.SkipWithError("no window");
        return;
    }
    auto glyphs = sheet(int(state.range(0)), 255, 255, 255);
    auto creature = sheet(256, 200, 120, 60);
    render::DrawList list;
    list.view.aspect = 16.0f / 9.0f;
    for (int i = 0; i < 50; ++i)
        list.world.push_back(quad(-4 + float(i % 10), -3 + float(i / 10), 1, 1, creature));
    for (int i = 0; i < 20; ++i)
        list.ui.push_back(quad(100 + float(i) * 60, 900, 48, 48, glyphs));
    for (auto _ : state) {
        glyphs->rgba[size_t(glyphs->version % 64) * 4] ^= 0xff;
        ++glyphs->version;
        gPlatform->present(list);
    }
}
BENCHMARK(BM_PresentWithAChangingTexture)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::unique_ptr<VirtualDisplay> display;
    std::string error;
    if (!std::getenv("DISPLAY") && VirtualDisplay::available()) {
        display = VirtualDisplay::start(1920, 1080, &error);
        if (!display)
            std::fprintf(stderr, "bench_render: %s\n", error.c_str());
    }
    SdlOptions options;
    options.width = 1280;
    options.height = 720;
    options.unpaced = true; // measure the work, not the display's refresh
    gPlatform = createSdlPlatform(options, &error);
    if (!gPlatform)
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gPlatform.reset();
    return 0;
}
