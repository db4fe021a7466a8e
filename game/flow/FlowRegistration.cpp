/*
 * Adds the farm flow's component types to the registry, each under the text name that data files
 * use for it.
 */
#include "game/flow/FlowRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/flow/DayNightControl.h"
#include "game/flow/GameLogicController.h"
#include "game/flow/LoaddingScene.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/pools/PopUpSpawning.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"

namespace nightfold {

void registerFlowComponents(nf::ComponentRegistry& registry) {
    // The string is the lookup key, separate from the C++ name. Renaming a class is free, but a
    // changed string, even a corrected spelling, no longer matches files that use the old one.
    registry.add<LoaddingScene>("LoaddingScene");
    registry.add<TargetFrameRate>("TargetFrameRate");
    registry.add<CameraController>("CameraController");
    registry.add<GameLogicController>("GameLogicController");
    registry.add<Gate>("Gate");
    registry.add<DayNightControl>("DayNightControl");
    registry.add<ObjectPoolManager>("ObjectPoolManager");
    registry.add<PopUpSpawning>("PopUpSpawning");
    registry.add<AudioManager>("AudioManager");
    registry.add<CallbackSystemHandler>("CallbackSystemHandler");
}

} // namespace nightfold
