/*
 * Adds component types to the registry the caller passes in, naming each by template argument; no
 * instance is handed over.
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

// A type left out of this list is not added here, so a new flow component needs its own line.
void registerFlowComponents(nf::ComponentRegistry& registry) {
    registry.add<LoaddingScene>();
    registry.add<TargetFrameRate>();
    registry.add<CameraController>();
    registry.add<GameLogicController>();
    registry.add<Gate>();
    registry.add<DayNightControl>();
    registry.add<ObjectPoolManager>();
    registry.add<PopUpSpawning>();
    registry.add<AudioManager>();
    registry.add<CallbackSystemHandler>();
}

} // namespace nightfold
