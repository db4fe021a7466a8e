#pragma once
// The run's log. Every line still goes to stderr as it always did; the last lines are also kept in
// memory (for a crash report), and once the game knows its data folder they go to
// "<data folder>/nightfold.log" too, each with its time, the lines before that first. The previous
// run's log is kept as nightfold.log.old, so a crash's log survives the start that reports it.

#include <cstddef>
#include <filesystem>
#include <string>

namespace nightfold::app {

class RunLog {
public:
    static constexpr const char* kFileName = "nightfold.log";
    static constexpr int kKeptLines = 40;
    static constexpr int kLineBytes = 240;

    // Makes the run log the engine's log sink.
    static void install();
    // Starts writing `folder`/nightfold.log; false with `error` when it cannot (the game plays on).
    static bool openFile(const std::filesystem::path& folder, std::string* error);
    // The last error logged (its message, without the prefix); empty when there was none.
    static std::string lastError();
    // Copies the last lines, oldest first, one a line, into `out` (never more than `capacity`
    // bytes, always terminated). Safe in a signal handler: no lock, no allocation.
    static size_t lastLines(char* out, size_t capacity);
};

} // namespace nightfold::app
