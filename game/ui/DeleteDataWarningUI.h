#pragma once
// The confirmation before all data is deleted. A new one is made for every request and goes when
// a choice is made. Confirming erases the three save files and the settings, takes down the game
// controller, the pools, the bus and the UI manager (with every panel) and starts the game over
// from its first scene, where a new player is created.

#include "engine/core/Object.h"

namespace nf {
class ComponentType;
class Runtime;
} // namespace nf

namespace nightfold {

class DeleteDataWarningUI : public nf::Cloneable<DeleteDataWarningUI> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "DeleteDataWarningUI";

    void UiCallback_DeleteData();
    void UiCallback_NoDeleteData();
    void UiCallback_CloseUI();

    // Takes down the game controller, the pools, the bus and the UI manager (at the end of this
    // frame) and starts the game over from its first scene, which loads the farm on disk: the
    // reset's restart, and an imported farm's.
    static void RestartGame(nf::Runtime& rt);
};

} // namespace nightfold
