/*
 * Drives the loading screen and fits the farm camera. LoadMainScene starts the load with
 * activation held back, and the LoadScene routine then advances the bar and the data once per
 * frame until the load is done. CameraController records the scene's camera in start and derives
 * every later fit from that record.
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
    // Set before the routine starts, so the scene cannot activate ahead of the bar.
    operation_->allowSceneActivation = false;
    startRoutine(LoadScene());
}

float LoaddingScene::BarValue() const {
    return fillSlide ? fillSlide->value() : ownValue_;
}

void LoaddingScene::addToBar(float amount) {
    // Without a slider the bar still advances in ownValue_, so the full-bar condition can be met.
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
        // The fixed step of 0.01 is what gets clamped, with the load's progress as upper bound:
        // progress 0.0045 gives 0.005, while 0.45 allows 0.5 and so gives 0.01.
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

CameraFit fitCameraToScreen(float sceneSize, float cameraAspect) {
    const float defaultAspect = 16.0f / 9.0f;
    CameraFit fit;
    // As wide as 16:9 or wider: the scene's view, with room at the sides. Narrower: the 16:9 width.
    fit.orthographicSize = sceneSize * std::max(1.0f, defaultAspect / std::max(cameraAspect, 1e-3f));
    fit.y = (sceneSize - fit.orthographicSize) * -0.75f;
    return fit;
}

void CameraController::start() {
    defaultAspect = 16.0f / 9.0f;
    nf::Camera* camera = object().getComponent<nf::Camera>();
    if (!camera)
        return;
    defaultHeight = camera->orthographicSize();
    defaultWidth = defaultHeight * defaultAspect;
    cameraPosition = transform().position();
    // FitToScreen returns until this is set, so a resize before start cannot apply a height of 0.
    started_ = true;
    FitToScreen();
}

void CameraController::FitToScreen() {
    nf::Camera* camera = object().getComponent<nf::Camera>();
    if (!started_ || !camera)
        return;
    // Starts from the recorded height, not the current size, so repeated resizes do not add up.
    const CameraFit fit = fitCameraToScreen(defaultHeight, camera->aspect());
    camera->setOrthographicSize(fit.orthographicSize);
    transform().setPosition({cameraPosition.x, fit.y, cameraPosition.z});
}

} // namespace nightfold
