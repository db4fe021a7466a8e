#pragma once
// The headless platform: no window, a fixed 1/60 s frame and a local clock that starts at a given
// moment and moves only with the frames (and the automation driver), so the same seed and script
// always give the same game. Audio is pulled in step with time and discarded. The screen is
// 1920x1080 pixels, one pixel a point, until resized.

#include "engine/platform/Platform.h"

namespace nf {

class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(int64_t localStartSeconds);

    bool hasWindow() const override { return false; }
    std::string name() const override { return "headless"; }
    bool pollEvents(Runtime& runtime) override;
    double nextFrameSeconds() override { return 1.0 / 60.0; }
    void present(const render::DrawList&) override {}
    bool presents() const override { return false; }
    bool screenshot(const std::filesystem::path& file, std::string* error) override;
    int64_t localSeconds() override;
    Vec2 screenSize() const override { return size_; }
    bool resize(Vec2 pixels, std::string* error) override;
    void startAudio(int sampleRate, AudioPull pull) override;
    void afterFrame(double seconds) override;

    // Audio frames pulled so far (tests check that time and audio stay in step).
    int64_t audioFramesPulled() const { return audioFramesPulled_; }

private:
    int64_t localStart_;
    Vec2 size_{1920, 1080};
    double elapsed_ = 0;
    int sampleRate_ = 0;
    AudioPull pull_;
    double audioDebt_ = 0;
    int64_t audioFramesPulled_ = 0;
};

} // namespace nf
