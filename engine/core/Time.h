#pragma once
// Time of a run: scaled and unscaled frame time, the time scale, the scaled game clock and the
// frame count. The runtime advances it once per frame; components only read it.

#include <cstdint>

namespace nf {

class Time {
public:
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // Scaled seconds since the run started.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    int64_t frameCount() const { return frameCount_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Called by the runtime at the start of a frame.
    void advance(double unscaledSeconds) {
        unscaledDeltaTime_ = float(unscaledSeconds);
        deltaTime_ = float(unscaledSeconds * timeScale_);
        unscaledTime_ += unscaledSeconds;
        time_ += double(deltaTime_);
        ++frameCount_;
    }

private:
    float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
    double time_ = 0, unscaledTime_ = 0;
    int64_t frameCount_ = 0;
    int targetFrameRate_ = -1;
};

} // namespace nf
