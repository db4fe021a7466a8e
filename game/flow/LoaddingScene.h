#pragma once
// The loading screen. It loads the farm in the background with activation held back and, once per
// frame until the load is done, fills the bar by at most 0.01, has the player state loaded (or a
// new player created and saved) and the pool records filled, and lets the farm in once the load is
// ready and the bar is full: at least 100 frames, so the screen never just flashes by.
//
// TargetFrameRate asks for 60 frames a second; CameraController fits the camera so that a screen
// of any shape shows the whole 16:9 view of the farm.

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"

#include <memory>

namespace nf {
class ComponentType;
}

namespace nightfold {

class LoaddingScene : public nf::Cloneable<LoaddingScene> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "LoaddingScene";

    nf::Handle<nf::ui::Slider> fillSlide;

    void LoadMainScene();

    // The bar's value (its own when no slider is set), the latest increment, and how many steps ran.
    float BarValue() const;
    float progress() const { return progress_; }
    int Steps() const { return steps_; }
    const std::shared_ptr<nf::AsyncSceneLoad>& operation() const { return operation_; }

protected:
    void start() override { LoadMainScene(); }

private:
    nf::Routine LoadScene();
    void addToBar(float amount);

    std::shared_ptr<nf::AsyncSceneLoad> operation_;
    float progress_ = 0;
    float ownValue_ = 0;
    int steps_ = 0;
};

class TargetFrameRate : public nf::Cloneable<TargetFrameRate> {
public:
    static void describe(nf::ComponentType&) {}
    static constexpr std::string_view kTypeName = "TargetFrameRate";

protected:
    void start() override { time().setTargetFrameRate(60); }
};

// The camera's fit to a screen of `cameraAspect` (width over height): the orthographic size and
// height that show at least the 16:9 view of a scene camera of `sceneSize`, never less, letterboxed
// with the farm's grass where the screen is another shape. A narrower screen shows the same width
// and more height, three quarters of it above the farm (where the HUD sits on a tall screen).
struct CameraFit {
    float orthographicSize = 0;
    float y = 0;
};
CameraFit fitCameraToScreen(float sceneSize, float cameraAspect);

// Fits the scene's camera on its first frame, and again whenever the screen changes size (a
// window resized, a phone turned), from the size and place the scene gave it.
class CameraController : public nf::Cloneable<CameraController> {
public:
    static void describe(nf::ComponentType&) {}
    static constexpr std::string_view kTypeName = "CameraController";

    float defaultWidth = 0;
    float defaultHeight = 0;
    float defaultAspect = 0;
    nf::Vec3 cameraPosition{};

    void FitToScreen();

protected:
    void start() override;
    void onScreenResized() override { FitToScreen(); }

private:
    bool started_ = false;
};

} // namespace nightfold
