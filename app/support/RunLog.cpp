/*
 * Sends each log line to stderr, to a fixed ring in memory and, once one is open, to a file. After
 * install() the engine's sink is writeLine, which stamps the line and stores it under the mutex of
 * the single shared State. openFile first replays the ring, so earlier lines lead the file;
 * lastLines alone reads without the lock.
 */
#include "app/support/RunLog.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <system_error>

namespace nightfold::app {

namespace fs = std::filesystem;

namespace {

// The kept lines: a ring of fixed buffers, so a crash handler can read them without allocating.
struct Ring {
    char lines[RunLog::kKeptLines][RunLog::kLineBytes] = {};
    // `next` is the slot to write next; `count` stops at kKeptLines, after which each new line
    // overwrites the oldest.
    int next = 0, count = 0;
};

struct State {
    std::mutex mutex; // the audio thread may log too
    Ring ring;
    std::FILE* file = nullptr;
    std::string lastError;
};

State& state() {
    static State s;
    return s;
}

std::string stamped(std::string_view prefix, std::string_view message) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S ", &local);
    return std::string(when) + std::string(prefix) + std::string(message);
}

// The caller holds the mutex. A line over 239 bytes is cut to leave room for the terminator.
void keep(Ring& ring, const std::string& line) {
    char* slot = ring.lines[ring.next];
    const size_t n = std::min(line.size(), size_t(RunLog::kLineBytes - 1));
    line.copy(slot, n);
    slot[n] = '\0';
    ring.next = (ring.next + 1) % RunLog::kKeptLines;
    ring.count = std::min(ring.count + 1, RunLog::kKeptLines);
}

void writeLine(nf::log::Level level, std::string_view message) {
    const std::string_view prefix = nf::log::prefix(level);
    std::fprintf(stderr, "%.*s%.*s\n", int(prefix.size()), prefix.data(), int(message.size()),
                 message.data());
    const std::string line = stamped(prefix, message);
    State& s = state();
    std::lock_guard lock(s.mutex);
    keep(s.ring, line);
    if (level == nf::log::Level::Error)
        s.lastError = std::string(message);
    if (s.file) {
        std::fprintf(s.file, "%s\n", line.c_str());
        // Flushed per line, so a crash does not lose what still sat in the stdio buffer.
        std::fflush(s.file);
    }
}

} // namespace

void RunLog::install() {
    nf::log::setSink(writeLine);
}

bool RunLog::openFile(const fs::path& folder, std::string* error) {
    const fs::path path = folder / kFileName;
    std::error_code ec;
    // Must come before the fopen, whose "w" mode would empty the previous log.
    fs::rename(path, folder / (std::string(kFileName) + ".old"), ec); // none yet is fine
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        if (error)
            *error = "cannot write the log " + path.string() + ": " + std::generic_category().message(errno);
        return false;
    }
    State& s = state();
    // Held through the replay, so no other thread's line gets in ahead of the older ones.
    std::lock_guard lock(s.mutex);
    if (s.file)
        std::fclose(s.file);
    s.file = file;
    // The lines logged before the folder was known.
    for (int i = 0; i < s.ring.count; ++i)
        std::fprintf(file, "%s\n", s.ring.lines[(s.ring.next - s.ring.count + i + kKeptLines) % kKeptLines]);
    std::fflush(file);
    return true;
}

std::string RunLog::lastError() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.lastError;
}

size_t RunLog::lastLines(char* out, size_t capacity) {
    if (capacity == 0)
        return 0;
    const Ring& ring = state().ring;
    size_t at = 0;
    for (int i = 0; i < ring.count; ++i) {
        // Adding kKeptLines keeps the index from going negative: with next 3 and count 40, i = 0
        // gives slot 3, the oldest.
        const char* line = ring.lines[(ring.next - ring.count + i + kKeptLines) % kKeptLines];
        // `at + 1` reserves the last byte for the terminator.
        for (size_t k = 0; line[k] && k < size_t(kLineBytes) && at + 1 < capacity; ++k)
            out[at++] = line[k];
        if (at + 1 < capacity)
            out[at++] = '\n';
    }
    out[at] = '\0';
    return at;
}

} // namespace nightfold::app
