#include "app/support/SelfLocation.h"

#include <system_error>

namespace nightfold::app {

namespace fs = std::filesystem;

fs::path realExecutablePath(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && self.is_absolute() && fs::exists(self, ec))
        return self;
    // No /proc (the browser's file system): argv[0] is the best there is.
    const fs::path given = argv0 ? argv0 : "";
    fs::path real = fs::weakly_canonical(fs::absolute(given, ec), ec);
    return ec ? given : real;
}

} // namespace nightfold::app
