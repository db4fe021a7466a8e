/*
 * Checks the engine's small services: random numbers, stored settings, file writing and calendar
 * time. The file tests work on real files in a folder made new for each of them, and reopen or
 * reread those files to see what reached the disk. The clock tests drive time from a variable
 * instead of the system clock, so limits can be reached directly. Log output is caught by swapping
 * the sink for the life of a guard object.
 */
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

using namespace nf;
namespace fs = std::filesystem;

namespace {
// The process id in the path keeps test runs at the same time apart, and removing the folder first
// clears what an earlier process with the same id left.
fs::path freshFolder(const char* name) {
    fs::path dir = fs::temp_directory_path() / ("nightfold-test-" + std::to_string(::getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The installed sink holds this object's address, so the object must stay where it is until its
// destructor puts the previous sink back. Messages arrive as views and are copied to outlive the
// call.
struct CapturedLog {
    std::vector<std::pair<log::Level, std::string>> lines;
    log::Sink previous;
    CapturedLog() {
        previous =
            log::setSink([this](log::Level l, std::string_view m) { lines.emplace_back(l, std::string(m)); });
    }
    ~CapturedLog() { log::setSink(std::move(previous)); }
};
} // namespace

TEST(Random, BoundsOverManyDraws) {
    Random rng(42);
    int lowSeen = 0, highSeen = 0;
    bool floatLow = false, floatHigh = false;
    for (int i = 0; i < 200000; ++i) {
        const int v = rng.range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4) << "the upper bound is excluded";
        lowSeen += v == -3;
        highSeen += v == 3;
        const float f = rng.range(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        floatLow |= f == 0.0f;
        floatHigh |= f == 1.0f;
    }
    // The range holds seven whole numbers, so each is expected about 200000 / 7 = 28571 times. The
    // limit of 20000 leaves room for chance while still catching a bound that is rarely drawn.
    EXPECT_GT(lowSeen, 20000);
    EXPECT_GT(highSeen, 20000);
    // With 2^24 steps a bound comes up about once in 16 million draws: check inclusion directly too.
    EXPECT_EQ(rng.range(5, 5), 5);
    EXPECT_EQ(rng.range(2.5f, 2.5f), 2.5f);
    (void)floatLow;
    (void)floatHigh;
}

TEST(Random, SameSeedSameSequence) {
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const uint32_t x = a.nextU32();
        EXPECT_EQ(x, b.nextU32());
        // The compound assignment does not short-circuit, so c is drawn in each round and stays in
        // step with a and b.
        differs |= x != c.nextU32();
    }
    EXPECT_TRUE(differs);
}

TEST(Settings, RoundTripDeleteAllAndCorruptFile) {
    const fs::path dir = freshFolder("settings");
    const fs::path file = dir / "settings.json";
    {
        Settings s;
        s.open(file);
        s.setInt("MutedMusic", 1);
        s.setFloat("x", -3.25f);
        s.setFloat("y", 0.1f);
        s.setString("name", "Hen \"Henrietta\"");
        EXPECT_TRUE(s.save());
    }
    {
        Settings s;
        s.open(file);
        EXPECT_EQ(s.getInt("MutedMusic"), 1);
        EXPECT_EQ(s.getFloat("x"), -3.25f);
        // 0.1f has no exact binary form, so plain equality here shows that the text written to
        // disk keeps enough digits.
        EXPECT_EQ(s.getFloat("y"), 0.1f) << "floats read back exactly";
        EXPECT_EQ(s.getString("name"), "Hen \"Henrietta\"");
        EXPECT_EQ(s.getInt("missing", 9), 9);
        EXPECT_EQ(s.getInt("x", 4), 4) << "a key of another kind gives the fallback";
        // No save() follows; the next block opens the file again to see that the entries are gone.
        s.deleteAll();
    }
    {
        Settings s;
        s.open(file);
        EXPECT_FALSE(s.hasKey("MutedMusic")) << "delete-all is saved at once";
    }
    // The temporary stream closes at the end of this statement, so the broken text is on disk
    // before open() reads it.
    std::ofstream(file) << "{ not json";
    CapturedLog captured;
    Settings s;
    s.open(file);
    EXPECT_FALSE(s.hasKey("x"));
    // A broken file costs one warning, not a failure: the object stays usable and answers with
    // fallbacks.
    ASSERT_EQ(captured.lines.size(), 1u);
    EXPECT_EQ(captured.lines[0].first, log::Level::Warning);
    EXPECT_EQ(s.getInt("MutedSound", 0), 0);
}

// A kill during a write leaves "<file>.tmp-<pid>"; opening the settings clears those of its file
// (and of a backup) whose writer is gone, and nothing else.
TEST(Files, StaleTemporariesOfAFileAreRemoved) {
    const fs::path dir = freshFolder("temporaries");
    // A child that has ended supplies a process id known to have existed and to be gone. It leaves
    // through _exit so that it does not run the test program's exit handlers or flush its copied
    // buffers.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    // Waiting also reaps the child. Until then its id would still belong to a zombie process and
    // could pass for a live writer.
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string gone = std::to_string(child), alive = std::to_string(::getppid());
    const std::vector<std::string> stale = {"settings.json.tmp-" + gone, "settings.json.bak.tmp-" + gone};
    // In order: a live writer, a suffix that is not purely a number, a different marker, another
    // file's temporary, and the settings file itself.
    const std::vector<std::string> kept = {"settings.json.tmp-" + alive, "settings.json.tmp-1a",
                                           "settings.json.tmpx-" + gone, "save.t.tmp-" + gone,
                                           "settings.json"};
    for (const auto& name : stale)
        std::ofstream(dir / name) << "";
    for (const auto& name : kept)
        std::ofstream(dir / name) << "{}";
    Settings settings;
    settings.open(dir / "settings.json");
    for (const auto& name : stale)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    // The leftover of save.t survived the settings cleanup and goes once its own file is named.
    EXPECT_EQ(files::removeStaleTemporaries(dir / "save.t"), 1u);
}

TEST(Files, AtomicWriteKeepsBackupAndDataFolderErrors) {
    const fs::path dir = freshFolder("files");
    const fs::path file = dir / "save.t";
    std::string error;
    ASSERT_TRUE(files::writeFileAtomically(file, "one", files::KeepBackup::Yes, &error)) << error;
    // The first write had no earlier content to keep, so no backup appears; the second write turns
    // "one" into the backup.
    EXPECT_FALSE(fs::exists(files::backupPathFor(file)));
    ASSERT_TRUE(files::writeFileAtomically(file, "two", files::KeepBackup::Yes, &error)) << error;
    EXPECT_EQ(*files::readFile(file, nullptr), "two");
    EXPECT_EQ(*files::readFile(files::backupPathFor(file), nullptr), "one");
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << "no temporary left behind";

    // The missing parent folder is not created on the way: the write fails and fills in the error.
    EXPECT_FALSE(
        files::writeFileAtomically(dir / "no-such-folder" / "x", "y", files::KeepBackup::No, &error));
    EXPECT_FALSE(error.empty());
    std::ofstream(dir / "plain-file") << "x";
    error.clear();
    // A folder cannot be created beneath a regular file, so this fails whatever the user's
    // permissions. The error was cleared first so the text must come from this call.
    EXPECT_FALSE(files::resolveDataFolder(dir / "plain-file" / "sub", &error));
    EXPECT_NE(error.find("cannot create the data folder"), std::string::npos) << error;
}

TEST(Clock, CivilDatesRoundTrip) {
    struct Case {
        DateTime t;
        int64_t seconds;
    } cases[] = {
        {{1970, 1, 1, 0, 0, 0}, 0},
        {{2000, 2, 29, 12, 30, 15}, 951827415},
        {{2026, 12, 31, 23, 59, 59}, 1798761599},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.t.toSeconds(), c.seconds);
        EXPECT_EQ(DateTime::fromSeconds(c.seconds), c.t);
    }
    DateTime parsed;
    EXPECT_TRUE(DateTime::parseIso("2026-02-28 08:00:00", parsed));
    EXPECT_FALSE(DateTime::parseIso("2026-02-29 08:00:00", parsed)) << "not a leap year";
    EXPECT_FALSE(DateTime::parseIso("yesterday", parsed));
}

TEST(Clock, StaysWithinYearsOneToNineThousandNineHundredNinetyNine) {
    DateTime parsed;
    EXPECT_FALSE(DateTime::parseIso("0000-06-01 00:00:00", parsed)) << "no year 0";
    EXPECT_TRUE(DateTime::parseIso("0001-01-01 00:00:00", parsed));
    EXPECT_TRUE(DateTime::parseIso("9999-12-31 23:59:59", parsed));
    EXPECT_FALSE((DateTime{10000, 1, 1, 0, 0, 0}.valid()));

    LocalClock clock;
    int64_t source = DateTime{9999, 12, 31, 23, 0, 0}.toSeconds();
    // The source is captured by reference, so assigning to the variable later moves the clock's
    // base time.
    clock.setSource([&source] { return source; });
    const int64_t last = DateTime{9999, 12, 31, 23, 59, 59}.toSeconds();
    struct Case {
        double minutes;
        // A refused move must leave the clock as it was. The huge values would overflow once
        // turned into seconds, and 1e308 * 60 is already infinite as a double.
        bool moves;
    } cases[] = {
        {59, true},
        {1, false},  // 23:59: one more minute is past the last second
        {0.5, true}, // 23:59:30
        {9223372036854775807.0, false},
        {1e308, false},
        {-5, false},
        {std::nan(""), false},
    };
    int64_t expected = source;
    for (const Case& c : cases) {
        EXPECT_EQ(clock.advanceMinutes(c.minutes), c.moves) << c.minutes;
        // Converting to an integer only for accepted moves keeps the huge values and NaN out of a
        // cast that would be undefined.
        if (c.moves)
            expected += int64_t(c.minutes * 60);
        EXPECT_EQ(clock.nowSeconds(), expected) << c.minutes;
    }
    // Frames go on moving the source: the clock stops at the last second rather than leave the range.
    source += 3600;
    // The accepted moves added 59.5 minutes, so an hour more on the source would give 00:59:30 in
    // year 10000; the reading is capped instead.
    EXPECT_EQ(clock.nowSeconds(), last);
    EXPECT_EQ(clock.now(), (DateTime{9999, 12, 31, 23, 59, 59}));
    source = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(clock.now().year, 1) << "a source far in the past reads as the first year";
}
