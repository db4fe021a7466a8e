#include "app/support/SelfLocation.h"

#include <cstdlib>
#include <string>
#include <system_error>
#include <unistd.h>

namespace nightfold::app {

namespace fs = std::filesystem;

namespace {

fs::path onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path)
        return {};
    std::string entries = path;
    size_t start = 0;
    while (start <= entries.size()) {
        size_t end = entries.find(':', start);
        if (end == std::string::npos)
            end = entries.size();
        const fs::path folder = entries.substr(start, end - start);
        const fs::path candidate = (folder.empty() ? fs::path(".") : folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

} // namespace

fs::path realExecutablePath(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && self.is_absolute() && fs::exists(self, ec))
        return self;
    const std::string given = argv0 ? argv0 : "";
    fs::path path = given;
    if (given.find('/') == std::string::npos)
        if (fs::path found = onPath(given); !found.empty())
            path = found;
    fs::path real = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? fs::absolute(path) : real;
}

} // namespace nightfold::app
