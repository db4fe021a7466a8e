#pragma once
// Log: the engine's one way to report to the player's terminal. Lines go to stderr with a level
// prefix ("info: ", "warning: ", "error: "). Tests can route lines to a sink of their own.

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace nf::log {

enum class Level { Info, Warning, Error };

using Sink = std::function<void(Level, std::string_view)>;

// Replaces where lines go; an empty sink restores stderr. Returns the previous sink.
Sink setSink(Sink sink);

void write(Level level, std::string_view message);

template <class... Parts> std::string concat(const Parts&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

template <class... Parts> void info(const Parts&... parts) {
    write(Level::Info, concat(parts...));
}
template <class... Parts> void warning(const Parts&... parts) {
    write(Level::Warning, concat(parts...));
}
template <class... Parts> void error(const Parts&... parts) {
    write(Level::Error, concat(parts...));
}

std::string_view prefix(Level level);

} // namespace nf::log
