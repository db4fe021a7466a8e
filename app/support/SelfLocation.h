#pragma once
// Where the running program's own file is, so that a game started through PATH, from another
// folder or through a symbolic link finds the files installed beside it.

#include <filesystem>

namespace nightfold::app {

// The executable's real path, every link resolved: the kernel's /proc/self/exe where there is one;
// else argv[0], made absolute and canonical.
std::filesystem::path realExecutablePath(const char* argv0);

} // namespace nightfold::app
