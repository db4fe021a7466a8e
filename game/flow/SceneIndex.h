#pragma once
// The game's scenes by build index: 0 is the loading scene, 1 the farm. The loading scene goes on to
// the farm by this number; game/scenes registers both under it.

namespace nightfold {

inline constexpr int kLoadingSceneIndex = 0;
inline constexpr int kFarmSceneIndex = 1;

} // namespace nightfold
