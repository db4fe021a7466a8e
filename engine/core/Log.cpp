/*
 * Hands a message to the installed sink with its level and no prefix, or, when no sink is set,
 * prints it to stderr behind the prefix.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace nf::log {
namespace {
Sink& currentSink() {
    static Sink sink;
    return sink;
}
} // namespace

Sink setSink(Sink sink) {
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

std::string_view prefix(Level level) {
    switch (level) {
    case Level::Info:
        return "info: ";
    case Level::Warning:
        return "warning: ";
    case Level::Error:
        return "error: ";
    }
    return "";
}

void write(Level level, std::string_view message) {
    if (const Sink& sink = currentSink()) {
        sink(level, message);
        return;
    }
    const std::string_view p = prefix(level);
    // The lengths are passed because a string_view need not end in a null character.
    std::fprintf(stderr, "%.*s%.*s\n", int(p.size()), p.data(), int(message.size()), message.data());
}

} // namespace nf::log
