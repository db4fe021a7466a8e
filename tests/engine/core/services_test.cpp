#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/stat.h>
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
        EXPECT_EQ(s.getFloat("y"), 0.1f) << "floats read back exactly";
        EXPECT_EQ(s.getString("name"), "Hen \"Henrietta\"");
        EXPECT_EQ(s.getInt("missing", 9), 9);
        EXPECT_EQ(s.getInt("x", 4), 4) << "a key of another kind gives the fallback";
        s.deleteAll();
    }
    {
        Settings s;
        s.open(file);
        EXPECT_FALSE(s.hasKey("MutedMusic")) << "delete-all is saved at once";
    }
    EXPECT_FALSE(fs::exists(files::backupPathFor(file))) << "nothing of the cleared settings can come back";
    std::ofstream(file) << "{ not json";
    CapturedLog captured;
    Settings s;
    EXPECT_TRUE(s.open(file));
    EXPECT_FALSE(s.hasKey("x"));
    ASSERT_EQ(captured.lines.size(), 2u) << "what went wrong and where the damaged file went";
    EXPECT_EQ(captured.lines[0].first, log::Level::Error);
    EXPECT_EQ(s.getInt("MutedSound", 0), 0);
    EXPECT_FALSE(fs::exists(file)) << "set aside, not written over";
}

TEST(Settings, ADamagedFileFallsBackToTheSettingsBeforeTheLastChange) {
    const fs::path dir = freshFolder("settings-backup");
    const fs::path file = dir / "settings.json";
    {
        Settings s;
        s.open(file);
        s.setInt("MutedMusic", 1);
        s.setFloat("x", 12.5f);
        ASSERT_TRUE(s.save());
        s.setInt("MutedSound", 1);
        ASSERT_TRUE(s.save());
    }
    const std::string whole = *files::readFile(file, nullptr);
    std::ofstream(file, std::ios::trunc) << whole.substr(0, whole.size() / 2); // torn
    CapturedLog captured;
    Settings s;
    ASSERT_TRUE(s.open(file));
    EXPECT_EQ(s.getInt("MutedMusic"), 1);
    EXPECT_EQ(s.getFloat("x"), 12.5f);
    EXPECT_FALSE(s.hasKey("MutedSound")) << "the change after the backup is what is lost";
    int keptAside = 0;
    for (const auto& e : fs::directory_iterator(dir))
        keptAside += e.path().filename().string().rfind("settings.json.unreadable-", 0) == 0;
    EXPECT_EQ(keptAside, 1);
    EXPECT_TRUE(fs::exists(file)) << "the backup is the file again";
}

TEST(Settings, AFileThatCannotBeReadIsRefusedAndNeverWrittenOver) {
    const fs::path dir = freshFolder("settings-unreadable");
    const fs::path file = dir / "settings.json";
    fs::create_directories(file); // a folder where the file should be: there, but not readable
    Settings s;
    std::string error;
    EXPECT_FALSE(s.open(file, &error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    s.setInt("MutedMusic", 1);
    EXPECT_TRUE(s.save());
    EXPECT_TRUE(fs::is_directory(file)) << "untouched";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(Files, ReadsTellAMissingFileFromOneThatCannotBeReadOrIsTooLarge) {
    const fs::path dir = freshFolder("reads");
    std::ofstream(dir / "plain") << "seven b";
    fs::create_directories(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    struct Case {
        const char* name;
        std::size_t maxBytes;
        int code; // 0: it reads
        const char* says;
    } cases[] = {
        {"plain", 7, 0, ""},
        {"plain", 6, EFBIG, "larger than 6 bytes"},
        {"missing", 100, ENOENT, "does not exist"},
        {"folder", 100, EISDIR, "it is a folder, not a file"},
        {"pipe", 100, EINVAL, "not a plain file"}, // refused, not waited on
    };
    for (const Case& c : cases) {
        std::string error;
        int code = -1;
        const auto bytes = files::readFile(dir / c.name, &error, &code, c.maxBytes);
        EXPECT_EQ(bytes.has_value(), c.code == 0) << c.name;
        if (c.code == 0) {
            EXPECT_EQ(*bytes, "seven b");
            continue;
        }
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find((dir / c.name).string()), std::string::npos) << error;
    }
    if (::geteuid() != 0) { // root reads everything
        fs::permissions(dir / "plain", fs::perms::none);
        int code = 0;
        EXPECT_FALSE(files::readFile(dir / "plain", nullptr, &code));
        EXPECT_EQ(code, EACCES);
    }
}

TEST(Files, ABackupThatCannotBeMadeDoesNotStopTheSave) {
    const fs::path dir = freshFolder("no-backup");
    const fs::path file = dir / "save.t";
    std::string error;
    ASSERT_TRUE(files::writeFileAtomically(file, "one", files::KeepBackup::Yes, &error));
    fs::create_directories(dir / "save.t.bak" / "in-the-way"); // a folder where the backup goes
    CapturedLog captured;
    ASSERT_TRUE(files::writeFileAtomically(file, "two", files::KeepBackup::Yes, &error)) << error;
    EXPECT_EQ(*files::readFile(file, nullptr), "two");
    ASSERT_EQ(captured.lines.size(), 1u);
    EXPECT_EQ(captured.lines[0].first, log::Level::Warning);
    EXPECT_NE(captured.lines[0].second.find("saved without one"), std::string::npos);
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << "no temporary left behind";

    // A write that fails says why, with the system's error number.
    fs::create_directories(files::temporaryPathFor(dir / "other"));
    int code = 0;
    EXPECT_FALSE(files::writeFileAtomically(dir / "other", "x", files::KeepBackup::No, &error, &code));
    EXPECT_EQ(code, EISDIR);
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

// A kill during a write leaves "<file>.tmp-<pid>"; opening the settings clears those of its file
// (and of a backup) whose writer is gone, and nothing else.
TEST(Files, StaleTemporariesOfAFileAreRemoved) {
    const fs::path dir = freshFolder("temporaries");
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string gone = std::to_string(child), alive = std::to_string(::getppid());
    const std::vector<std::string> stale = {"settings.json.tmp-" + gone, "settings.json.bak.tmp-" + gone};
    const std::vector<std::string> kept = {"settings.json.tmp-" + alive, "settings.json.tmp-1a",
                                           "settings.json.tmpx-" + gone, "save.t.tmp-" + gone,
                                           "settings.json"};
    for (const auto& name : stale)
        std::ofstream(dir / name) << "";
    for (const auto& name : kept)
        std::ofstream(dir / name) << R"({"ints": {}, "floats": {}, "strings": {}})";
    Settings settings;
    settings.open(dir / "settings.json");
    for (const auto& name : stale)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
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
