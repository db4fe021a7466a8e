/*
 * Loads the farm behind a progress bar and fits the camera to the screen's shape. LoadMainScene
 * starts the load with activation held back and hands over to the LoadScene routine, which steps
 * the bar and prepares the game data each frame until the load reports done. The camera part
 * stands apart: fitCameraToScreen does the arithmetic, and CameraController applies it once at its
 * start.
 */
#include "game/flow/LoaddingScene.h"

#include "engine/core/ComponentRegistry.h"
#include "game/data/DataHolder.h"
#include "game/flow/SceneIndex.h"
#include "game/pools/ObjectPoolManager.h"

#include <algorithm>

namespace nightfold {

void LoaddingScene::describe(nf::ComponentType& type) {
    type.field("fillSlide", &LoaddingScene::fillSlide);
}

void LoaddingScene::LoadMainScene() {
    operation_ = runtime().loadSceneAsync(kFarmSceneIndex);
    if (!operation_)
        return;
    operation_->allowSceneActivation = false;
    startRoutine(LoadScene());
}

float LoaddingScene::BarValue() const {
    return fillSlide ? fillSlide->value() : ownValue_;
}

void LoaddingScene::addToBar(float amount) {
    if (nf::ui::Slider* slider = fillSlide.get())
        slider->setValue(slider->value() + amount); // the widget clamps to its range
    else
        ownValue_ = std::clamp(ownValue_ + amount, 0.0f, 1.0f);
}

nf::Routine LoaddingScene::LoadScene() {
    // Hold a reference of our own: the routine may outlive a reset of the member.
    const std::shared_ptr<nf::AsyncSceneLoad> load = operation_;
    while (!load->isDone()) {
        const float p = load->progress();
        // The constant is the value being clamped and the load's progress sets the upper bound: p
        // = 0 adds nothing, p = 0.0045 adds 0.005, and from p = 0.009 on a frame adds 0.01.
        progress_ = std::clamp(0.01f, 0.0f, p / 0.9f);
        addToBar(progress_);
        DataHolder::LoadPlayerData();
        ObjecPoolManagerExtension::InitPoolData(this);
        ++steps_;
        if (p >= 0.9f && BarValue() >= 1.0f)
            load->allowSceneActivation = true;
        co_await nf::nextFrame();
    }
}

CameraFit fitCameraToScreen(nf::Vec2 screen, float orthographicSize, float cameraAspect) {
    CameraFit fit;
    const float defaultAspect = 16.0f / 9.0f;
    // Whole-number ratio above 1: at least twice as wide as high keeps the scene's settings.
    if (screen.y <= 0 || static_cast<int>(screen.x) / static_cast<int>(screen.y) > 1)
        return fit;
    const float defaultWidth = orthographicSize * defaultAspect;
    const float defaultHeight = orthographicSize;
    fit.changed = true;
    // Keeps the 16:9 width: size 6 on a 4:3 camera gives 10.67 / 1.333 = 8, and y becomes (6 - 8)
    // * -0.75 = 1.5, so a taller view also moves up.
    fit.orthographicSize = defaultWidth / cameraAspect;
    fit.y = (defaultHeight - fit.orthographicSize) * -0.75f;
    return fit;
}

void CameraController::start() {
    defaultAspect = 16.0f / 9.0f;
    nf::Camera* camera = object().getComponent<nf::Camera>();
    if (!camera)
        return;
    const nf::Vec2 screen = camera->screenSize();
    // Must match the test in fitCameraToScreen: an unchanged fit carries size 0, which would
    // otherwise reach the camera below.
    if (screen.y <= 0 || static_cast<int>(screen.x) / static_cast<int>(screen.y) > 1)
        return;
    defaultWidth = camera->orthographicSize() * defaultAspect;
    defaultHeight = camera->orthographicSize();
    const CameraFit fit = fitCameraToScreen(screen, camera->orthographicSize(), camera->aspect());
    camera->setOrthographicSize(fit.orthographicSize);
    cameraPosition = transform().position();
    transform().setPosition({cameraPosition.x, fit.y, cameraPosition.z});
}

} // namespace nightfold
