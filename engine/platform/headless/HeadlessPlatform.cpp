/*
 * Simulates a screen, a clock and a sound device with plain counters: pollEvents hands the stored
 * size to the runtime, and afterFrame advances the time that localSeconds reads and the audio
 * owed.
 */
#include "engine/platform/headless/HeadlessPlatform.h"

#include "engine/core/Runtime.h"

#include <cmath>

namespace nf {

HeadlessPlatform::HeadlessPlatform(int64_t localStartSeconds) : localStart_(localStartSeconds) {}

bool HeadlessPlatform::pollEvents(Runtime& runtime) {
    runtime.setScreenSize(size_);
    runtime.setPixelsPerPoint(1);
    runtime.setSafeArea({});
    return true;
}

bool HeadlessPlatform::resize(Vec2 pixels, std::string* error) {
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (!(pixels.x >= 1 && pixels.y >= 1 && pixels.x <= kMaxScreenSide && pixels.y <= kMaxScreenSide)) {
        if (error)
            *error = "a screen is 1 to " + std::to_string(int(kMaxScreenSide)) + " pixels on a side";
        return false;
    }
    // The runtime learns of the new size at the next pollEvents.
    size_ = {std::round(pixels.x), std::round(pixels.y)};
    return true;
}

bool HeadlessPlatform::screenshot(const std::filesystem::path&, std::string* error) {
    if (error)
        *error =
            "screenshots need a window: run without --headless (under xvfb-run when there is no display)";
    return false;
}

int64_t HeadlessPlatform::localSeconds() {
    return localStart_ + int64_t(std::floor(elapsed_));
}

void HeadlessPlatform::startAudio(int sampleRate, AudioPull pull) {
    sampleRate_ = sampleRate;
    pull_ = std::move(pull);
}

void HeadlessPlatform::afterFrame(double seconds) {
    // Counted before the early return, so the clock moves even without audio.
    elapsed_ += seconds;
    if (!pull_ || sampleRate_ <= 0)
        return;
    audioDebt_ += seconds * sampleRate_;
    const int frames = int(audioDebt_);
    // The fraction carries over so rounding never drifts: at 11025 Hz a 1/60 s frame owes 183.75,
    // pulls 183 and keeps 0.75; the next owes 184.5 and pulls 184.
    audioDebt_ -= frames;
    // Nobody listens: the pull only moves the sounds on (see AudioPull).
    if (frames > 0)
        pull_(nullptr, frames);
    audioFramesPulled_ += frames;
}

} // namespace nf
