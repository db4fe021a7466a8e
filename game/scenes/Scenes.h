#pragma once
// Registers the two scenes (game/flow/SceneIndex.h numbers them) and starts the game.

#include "game/flow/SceneIndex.h"

#include <filesystem>
#include <optional>

namespace nf {
class ComponentRegistry;
class Runtime;
} // namespace nf

namespace nightfold {

struct GameOptions {
    std::filesystem::path dataFolder;
    std::optional<std::filesystem::path> package; // --package; else found beside the executable
    std::filesystem::path executable;
};

// Registers both scenes with the runtime. Returns false (after logging why) when the game cannot
// start, for example when its content is missing or broken.
bool registerScenes(nf::Runtime& runtime, const GameOptions& options);

// Registers the scenes and loads the loading screen, which goes on to the farm by itself. False
// as registerScenes.
bool startGame(nf::Runtime& runtime, const GameOptions& options);

// Whether the farm is the scene playing.
bool onFarm(const nf::Runtime& runtime);

// Steps frames of `frameSeconds` until the farm plays, at most `maxFrames`; returns the frames run.
int stepUntilOnFarm(nf::Runtime& runtime, double frameSeconds, int maxFrames);

// Every component the game's scene files and templates may name (engine, UI, content, farm flow).
void registerGameComponents(nf::ComponentRegistry& registry);

} // namespace nightfold
