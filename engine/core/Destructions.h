#pragma once
// Counts every object and component destroyed in this process. A hot path that keeps raw pointers
// beside its handles compares this one number each frame instead of testing every handle: while it
// has not moved, nothing those pointers name can have gone. (The game runs on one thread.)

#include <cstdint>

namespace nf::detail {

inline uint64_t destructionCount = 0;

} // namespace nf::detail
