#pragma once
// The game's name and version as shown to players and carried in save files.

namespace nightfold {

inline constexpr const char* kGameTitle = "Nightfold";
inline constexpr const char* kGameVersion = "1.0.0";
// The library name that save files carry for the game's record classes.
inline constexpr const char* kSaveLibraryName =
    "Nightfold, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

} // namespace nightfold
