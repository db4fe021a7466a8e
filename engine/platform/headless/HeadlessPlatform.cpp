/*
 * Simulated time moves only in afterFrame, which adds the frame's seconds to the total
 * localSeconds reads and converts them into audio frames to pull.
 */
#include "engine/platform/headless/HeadlessPlatform.h"

#include "engine/core/Runtime.h"

#include <cmath>

namespace nf {

HeadlessPlatform::HeadlessPlatform(int64_t localStartSeconds) : localStart_(localStartSeconds) {}

bool HeadlessPlatform::pollEvents(Runtime& runtime) {
    runtime.setScreenSize(screenSize());
    return true;
}

bool HeadlessPlatform::screenshot(const std::filesystem::path&, std::string* error) {
    if (error)
        *error =
            "screenshots need a window: run without --headless (under xvfb-run when there is no display)";
    return false;
}

int64_t HeadlessPlatform::localSeconds() {
    // Whole seconds only: with 1.5 s elapsed the clock reads the start plus 1.
    return localStart_ + int64_t(std::floor(elapsed_));
}

void HeadlessPlatform::startAudio(int sampleRate, AudioPull pull) {
    sampleRate_ = sampleRate;
    pull_ = std::move(pull);
}

void HeadlessPlatform::afterFrame(double seconds) {
    elapsed_ += seconds;
    // Time before startAudio leaves no audio owed.
    if (!pull_ || sampleRate_ <= 0)
        return;
    // The fraction carries over: at 22050 Hz a 1/60 s step owes 367.5, so pulls alternate 367 and
    // 368.
    audioDebt_ += seconds * sampleRate_;
    const int frames = int(audioDebt_);
    audioDebt_ -= frames;
    // Nobody listens: the pull only moves the sounds on (see AudioPull).
    if (frames > 0)
        pull_(nullptr, frames);
    audioFramesPulled_ += frames;
}

} // namespace nf
