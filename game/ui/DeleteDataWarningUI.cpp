#include "game/ui/DeleteDataWarningUI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "game/data/DataHolder.h"
#include "game/flow/GameLogicController.h"
#include "game/flow/SceneIndex.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/UIManager.h"

namespace nightfold {

void DeleteDataWarningUI::describe(nf::ComponentType& type) {
    type.method("UiCallback_DeleteData", &DeleteDataWarningUI::UiCallback_DeleteData);
    type.method("UiCallback_NoDeleteData", &DeleteDataWarningUI::UiCallback_NoDeleteData);
    type.method("UiCallback_CloseUI", &DeleteDataWarningUI::UiCallback_CloseUI);
}

void DeleteDataWarningUI::UiCallback_DeleteData() {
    nf::Runtime& rt = runtime();
    rt.destroy(object());
    DataHolder::DeleteAllData();
    // The store keeps its live records; the new player replaces the progress and the tutorial, but
    // nothing would replace a log-out time this run wrote (no file is left to read it from), and
    // the new player would inherit the old run's absence.
    DataHolder::offlineTime = std::make_shared<OfflineTime>();
    RestartGame(rt);
}

void DeleteDataWarningUI::RestartGame(nf::Runtime& rt) {
    // In this order; each goes at the end of this frame (this call runs inside a click on a
    // child of the UI manager, which must not vanish under its own feet), and the loading scene
    // comes at the next frame's start, so nothing of this run is left when the new one begins.
    if (GameLogicController* game = GameLogicController::Instance())
        rt.destroy(game->object());
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance())
        rt.destroy(pools->object());
    if (CallbackSystemHandler* bus = CallbackSystemHandler::Instance())
        rt.destroy(bus->object());
    if (UIManager* ui = UIManager::Instance())
        rt.destroy(ui->object());
    // The settings panel that asked for this paused the game, and nothing of it is left to start
    // the clock again: the new game must not begin frozen.
    rt.time().setTimeScale(1);
    rt.loadScene(kLoadingSceneIndex);
}

void DeleteDataWarningUI::UiCallback_NoDeleteData() {
    runtime().destroy(object());
}

void DeleteDataWarningUI::UiCallback_CloseUI() {
    runtime().destroy(object());
}

} // namespace nightfold
