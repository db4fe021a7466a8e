// Saves on disk: atomic replacement with a backup, and damaged files that never cost the player's
// progress or the backup.

#include "../../nrbf/MonoPeer.h"
#include "Scenarios.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/data/DataHolderPlayer.h"
#include "game/data/PlayerNotices.h"
#include "game/data/SaveObjectBinaryF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace nightfold;
namespace fs = std::filesystem;

class SaveFiles : public ::testing::Test {
protected:
    void SetUp() override {
        nftest::installCatalogueDouble();
        folder_ = nftest::scratchFolder("save-files");
        SaveObjectBinaryF::SetFolder(folder_);
        previousSink_ = nf::log::setSink([this](nf::log::Level level, std::string_view line) {
            if (level != nf::log::Level::Info)
                logged_.emplace_back(line);
        });
    }
    void TearDown() override {
        nf::log::setSink(previousSink_);
        SaveObjectBinaryF::SetFolder({});
        PlayerDataCatalogue::Install({});
        fs::remove_all(folder_);
    }

    fs::path file(const std::string& name) const { return folder_ / name; }
    std::vector<fs::path> setAside(const std::string& name) const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(folder_))
            if (e.path().filename().string().rfind(name + ".unreadable-", 0) == 0)
                found.push_back(e.path());
        return found;
    }
    static void overwrite(const fs::path& path, const std::string& bytes) {
        std::string error;
        ASSERT_TRUE(nf::files::writeFileAtomically(path, bytes, nf::files::KeepBackup::No, &error)) << error;
    }

    fs::path folder_;
    nf::log::Sink previousSink_;
    std::vector<std::string> logged_;
};

TEST_F(SaveFiles, SavingReplacesTheFileAndKeepsThePreviousOneAsBackup) {
    EXPECT_EQ(DataPlayer::LoadDataPlayer(), nullptr); // a first start
    PlayerData first;
    first.coin = 50;
    ASSERT_TRUE(DataPlayer::SavePlayerData(first));
    EXPECT_TRUE(fs::exists(file("save.t")));
    EXPECT_FALSE(fs::exists(file("save.t.bak")));
    PlayerData second;
    second.coin = 75;
    ASSERT_TRUE(DataPlayer::SavePlayerData(second));
    EXPECT_EQ(DataPlayer::LoadDataPlayer()->coin, 75);
    auto backup = DecodeSave<PlayerData>(*nf::files::readFile(file("save.t.bak"), nullptr));
    ASSERT_TRUE(backup.record);
    EXPECT_EQ(backup.record->coin, 50);

    OfflineTime time;
    time.savetime = "12/23/2026 01:02:03";
    ASSERT_TRUE(SaveTimeData::SavePlayerData(time));
    EXPECT_EQ(SaveTimeData::LoadDataPlayer()->savetime, time.savetime);
    TutorialData tutorial;
    tutorial.tutorialIndex = 3;
    ASSERT_TRUE(SaveTutorialData::SavePlayerData(tutorial));
    EXPECT_EQ(SaveTutorialData::LoadDataPlayer()->tutorialIndex, 3);
    EXPECT_TRUE(logged_.empty());
}

TEST_F(SaveFiles, DeletingRemovesFileAndBackupAndIgnoresAbsentFiles) {
    ASSERT_TRUE(SaveTutorialData::SavePlayerData(TutorialData{}));
    ASSERT_TRUE(SaveTutorialData::SavePlayerData(TutorialData{}));
    ASSERT_TRUE(fs::exists(file("saveTutorial.t.bak")));
    SaveTutorialData::DeleteSaveTutorialData();
    SaveTutorialData::DeleteSaveTutorialData();
    SaveTimeData::DeleteSaveTimeData();
    EXPECT_FALSE(fs::exists(file("saveTutorial.t")));
    EXPECT_FALSE(fs::exists(file("saveTutorial.t.bak")));
    EXPECT_EQ(SaveTutorialData::LoadDataPlayer(), nullptr);
    EXPECT_TRUE(logged_.empty());
}

TEST_F(SaveFiles, DeletingAllDataLeavesNoCopyOfTheSavesBehind) {
    // Two damaged versions of the progress file kept aside, each save with its backup.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(DataPlayer::SavePlayerData(PlayerData{}));
        ASSERT_TRUE(DataPlayer::SavePlayerData(PlayerData{}));
        overwrite(file("save.t"), "damaged");
        DataPlayer::LoadDataPlayer();
    }
    overwrite(file("savetime.t"), "damaged");
    SaveTimeData::LoadDataPlayer();
    ASSERT_TRUE(SaveTimeData::SavePlayerData(OfflineTime{}));
    ASSERT_TRUE(SaveTutorialData::SavePlayerData(TutorialData{}));
    ASSERT_TRUE(SaveTutorialData::SavePlayerData(TutorialData{}));
    overwrite(file("saveTutorial.t"), "damaged");
    overwrite(file("saveTutorial.t.bak"), "damaged");
    SaveTutorialData::LoadDataPlayer(); // both are set aside
    ASSERT_TRUE(SaveTutorialData::SavePlayerData(TutorialData{}));
    ASSERT_EQ(setAside("save.t").size(), 2u);
    ASSERT_EQ(setAside("savetime.t").size(), 1u);
    ASSERT_EQ(setAside("saveTutorial.t.bak").size(), 1u);
    // Files that are not copies of a save stay.
    const std::vector<std::string> others = {"save.tx", "notes.unreadable-20260101T000000Z", "settings.json"};
    for (const std::string& name : others)
        overwrite(file(name), "keep");

    DataHolderPlayer::DeleteAllData();
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder_))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = others;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

TEST_F(SaveFiles, ADamagedFileFallsBackToItsBackupAndIsKeptAside) {
    PlayerData older;
    older.coin = 10;
    PlayerData newer;
    newer.coin = 20;
    ASSERT_TRUE(DataPlayer::SavePlayerData(older));
    ASSERT_TRUE(DataPlayer::SavePlayerData(newer));
    const std::string good = *nf::files::readFile(file("save.t"), nullptr);
    overwrite(file("save.t"), good.substr(0, good.size() / 2));

    auto loaded = DataPlayer::LoadDataPlayer();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->coin, 10);
    ASSERT_EQ(setAside("save.t").size(), 1u);
    EXPECT_EQ(nf::files::readFile(setAside("save.t")[0], nullptr)->size(), good.size() / 2);
    EXPECT_TRUE(fs::exists(file("save.t.bak")));
    ASSERT_FALSE(logged_.empty());
    EXPECT_NE(logged_[0].find("cannot be read: offset"), std::string::npos) << logged_[0];
    // The file is whole again: the next load reads it without touching anything.
    logged_.clear();
    EXPECT_EQ(DataPlayer::LoadDataPlayer()->coin, 10);
    EXPECT_TRUE(logged_.empty());
    EXPECT_EQ(setAside("save.t").size(), 1u);
}

TEST_F(SaveFiles, ADamagedFileWithoutAReadableBackupIsMovedAsideAndReadsAsAbsent) {
    overwrite(file("savetime.t"), "not a save at all");
    EXPECT_EQ(SaveTimeData::LoadDataPlayer(), nullptr);
    EXPECT_FALSE(fs::exists(file("savetime.t")));
    EXPECT_EQ(setAside("savetime.t").size(), 1u);
    // A file of another record is as unreadable as a damaged one.
    ASSERT_TRUE(SaveTutorialData::SavePlayerData(TutorialData{}));
    fs::copy_file(file("saveTutorial.t"), file("save.t"));
    EXPECT_EQ(DataPlayer::LoadDataPlayer(), nullptr);
    EXPECT_EQ(setAside("save.t").size(), 1u);
    EXPECT_FALSE(logged_.empty());
    // When the backup does not read either, both are set aside, and the next save starts a fresh
    // pair without writing over either of them.
    overwrite(file("saveTutorial.t"), "torn");
    overwrite(file("saveTutorial.t.bak"), "torn too");
    EXPECT_EQ(SaveTutorialData::LoadDataPlayer(), nullptr);
    EXPECT_FALSE(fs::exists(file("saveTutorial.t")));
    EXPECT_FALSE(fs::exists(file("saveTutorial.t.bak")));
    ASSERT_EQ(setAside("saveTutorial.t").size(), 1u);
    ASSERT_EQ(setAside("saveTutorial.t.bak").size(), 1u);
    EXPECT_EQ(*nf::files::readFile(setAside("saveTutorial.t")[0], nullptr), "torn");
    EXPECT_EQ(*nf::files::readFile(setAside("saveTutorial.t.bak")[0], nullptr), "torn too");
    TutorialData step;
    step.tutorialIndex = 2;
    ASSERT_TRUE(SaveTutorialData::SavePlayerData(step));
    ASSERT_TRUE(SaveTutorialData::SavePlayerData(step));
    EXPECT_EQ(SaveTutorialData::LoadDataPlayer()->tutorialIndex, 2);
    EXPECT_EQ(DecodeSave<TutorialData>(*nf::files::readFile(file("saveTutorial.t.bak"), nullptr))
                  .record->tutorialIndex,
              2);
}

// The file gone and its previous version still there (removed by hand, or a delete stopped
// midway): the backup is the player's progress. It is loaded and becomes the file again, so the next
// save keeps it as the backup instead of writing a new player over the only copy.
TEST_F(SaveFiles, AMissingFileIsRestoredFromAReadableBackup) {
    PlayerData dayTwo;
    dayTwo.dayCounting = 2;
    dayTwo.coin = 321;
    ASSERT_TRUE(DataPlayer::SavePlayerData(dayTwo));
    ASSERT_TRUE(DataPlayer::SavePlayerData(dayTwo));
    const std::string bytes = *nf::files::readFile(file("save.t"), nullptr);
    fs::remove(file("save.t"));

    auto loaded = DataPlayer::LoadDataPlayer();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->dayCounting, 2);
    EXPECT_EQ(loaded->coin, 321);
    EXPECT_EQ(*nf::files::readFile(file("save.t"), nullptr), bytes);
    EXPECT_EQ(*nf::files::readFile(file("save.t.bak"), nullptr), bytes);
    ASSERT_FALSE(logged_.empty());
    EXPECT_NE(logged_[0].find("missing but its backup is there"), std::string::npos) << logged_[0];

    // A lone backup that does not read is set aside, and the save then reads as absent.
    fs::remove(file("savetime.t"));
    overwrite(file("savetime.t.bak"), "torn");
    EXPECT_EQ(SaveTimeData::LoadDataPlayer(), nullptr);
    EXPECT_FALSE(fs::exists(file("savetime.t.bak")));
    EXPECT_EQ(setAside("savetime.t.bak").size(), 1u);
}

// A kill during a write leaves "<file>.tmp-<pid>" behind (for the file and for its backup's link);
// setting the folder at start-up clears those of our files whose writer is gone, and nothing else.
TEST_F(SaveFiles, StaleTemporariesOfTheSavesAreRemovedAtStartUp) {
    const std::string alive = std::to_string(::getppid()); // a process that is surely running
    const std::string gone = nftest::finishedProcessId();
    const std::vector<std::string> stale = {"save.t.tmp-" + gone, "save.t.bak.tmp-" + gone,
                                            "savetime.t.tmp-" + gone,
                                            "saveTutorial.t.tmp-" + std::to_string(::getpid())};
    const std::vector<std::string> kept = {
        "save.t.tmp-" + alive, "save.t.tmp-",          "save.t.tmp-12x", "save.t.tmp-99999999999",
        "other.t.tmp-5",       "save.t.bak.tmp-5.old", "notes.txt",      "save.t.unreadable-20261224T000000Z",
        "xsave.t.tmp-5"};
    for (const auto& name : stale)
        overwrite(file(name), "");
    for (const auto& name : kept)
        overwrite(file(name), "x");
    fs::create_directory(file("savetime.t.tmp-88")); // not a file: left alone
    SaveObjectBinaryF::SetFolder(folder_);
    for (const auto& name : stale)
        EXPECT_FALSE(fs::exists(file(name))) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(file(name))) << name;
    EXPECT_TRUE(fs::is_directory(file("savetime.t.tmp-88")));
}

TEST_F(SaveFiles, TruncationsAndBitFlipsNeverCrashAndNeverLoseTheBackup) {
    // Every truncation and bit flip of the reader itself is covered in memory by the library's
    // tests; here a sample goes through the whole load, files and all.
    PlayerData previous;
    previous.coin = 4242;
    const std::string backup = EncodeSave(previous);
    const std::string current = EncodeSave(*nftest::operations());
    std::mt19937 random(11);
    std::vector<std::string> damaged;
    for (std::size_t n = 0; n < current.size(); n += 1 + n / 16)
        damaged.push_back(current.substr(0, n));
    for (int i = 0; i < 60; ++i) {
        std::string flipped = current;
        flipped[random() % flipped.size()] ^= static_cast<char>(1u << (random() % 8));
        damaged.push_back(std::move(flipped));
    }
    for (const auto& bytes : damaged) {
        overwrite(file("save.t"), bytes);
        overwrite(file("save.t.bak"), backup);
        auto loaded = DataPlayer::LoadDataPlayer();
        ASSERT_NE(loaded, nullptr);
        // Either the damage left a readable record, or the backup came back; never nothing.
        if (loaded->coin != 4242) {
            EXPECT_EQ(setAside("save.t").size(), 0u);
        }
        ASSERT_EQ(*nf::files::readFile(file("save.t.bak"), nullptr), backup);
        for (const auto& p : setAside("save.t"))
            fs::remove(p);
    }
}

// A file that is there but cannot be read may be perfectly good: it is not damaged. The load gives
// nothing, says why, and touches nothing, so the game can refuse to start instead of starting a new
// farm over it.
TEST_F(SaveFiles, AFileThatCannotBeReadIsNotDamagedAndIsLeftAsItIs) {
    PlayerData good;
    good.coin = 777;
    ASSERT_TRUE(DataPlayer::SavePlayerData(good));
    const std::string bytes = *nf::files::readFile(file("save.t"), nullptr);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* says;
    } cases[] = {
        {"a folder in the file's place", [&] { fs::create_directories(file("save.t") / "x"); }, "a folder"},
        {"a pipe in the file's place", [&] { ::mkfifo(file("save.t").c_str(), 0644); }, "not a plain file"},
        // The file is damaged, so its backup is needed, and that backup cannot be read.
        {"a backup that cannot be read",
         [&] {
             overwrite(file("save.t"), "torn");
             fs::create_directories(file("save.t.bak") / "x");
         },
         "save.t.bak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file("save.t"));
        fs::remove_all(file("save.t.bak"));
        c.arrange();
        std::vector<std::string> before;
        for (const auto& e : fs::directory_iterator(folder_))
            before.push_back(e.path().filename().string());
        nf::files::KeptFileLoad report;
        EXPECT_EQ(DataPlayer::LoadDataPlayer(&report), nullptr);
        EXPECT_EQ(report.outcome, nf::files::KeptFileLoad::Outcome::CannotRead);
        EXPECT_NE(report.problem.find(c.says), std::string::npos) << report.problem;
        std::vector<std::string> after;
        for (const auto& e : fs::directory_iterator(folder_))
            after.push_back(e.path().filename().string());
        EXPECT_EQ(after, before) << "nothing set aside, nothing restored";
        EXPECT_EQ(SaveObjectBinaryF::UnreadableSave(), report.problem);
    }
    fs::remove_all(file("save.t"));
    fs::remove_all(file("save.t.bak"));
    overwrite(file("save.t"), bytes);
    EXPECT_EQ(SaveObjectBinaryF::UnreadableSave(), std::nullopt);
}

TEST_F(SaveFiles, AFileFarLargerThanAnySaveIsDamagedAndNotReadIntoMemory) {
    PlayerData previous;
    previous.coin = 12;
    ASSERT_TRUE(DataPlayer::SavePlayerData(previous));
    ASSERT_TRUE(DataPlayer::SavePlayerData(previous));
    fs::resize_file(file("save.t"), std::uintmax_t(1) << 30); // a gigabyte of holes
    nf::files::KeptFileLoad report;
    auto loaded = DataPlayer::LoadDataPlayer(&report);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->coin, 12) << "the backup";
    EXPECT_EQ(report.outcome, nf::files::KeptFileLoad::Outcome::FromBackup);
    EXPECT_NE(report.problem.find("larger than"), std::string::npos) << report.problem;
    ASSERT_EQ(setAside("save.t").size(), 1u);
    EXPECT_EQ(fs::file_size(setAside("save.t")[0]), std::uintmax_t(1) << 30) << "kept as it was";
}

// The player hears of a damaged save that cost progress, naming where the damaged copy went, and of
// a save that failed, until a later save of it succeeds.
TEST_F(SaveFiles, ThePlayerIsToldOfDamagedAndFailedSaves) {
    PlayerNotices::ClearAll();
    overwrite(file("save.t"), "torn, and no backup");
    overwrite(file("saveTutorial.t"), "torn too");
    EXPECT_EQ(DataPlayer::LoadDataPlayer(), nullptr);
    EXPECT_EQ(SaveTutorialData::LoadDataPlayer(), nullptr);
    ASSERT_EQ(PlayerNotices::All().size(), 2u);
    EXPECT_NE(PlayerNotices::All()[0].text.find("a new farm has begun"), std::string::npos);
    EXPECT_NE(PlayerNotices::All()[0].text.find(setAside("save.t").at(0).string()), std::string::npos)
        << PlayerNotices::All()[0].text;
    EXPECT_NE(PlayerNotices::All()[1].text.find("the tutorial starts again"), std::string::npos);
    EXPECT_NE(PlayerNotices::All()[1].text.find(setAside("saveTutorial.t").at(0).string()),
              std::string::npos);
    PlayerNotices::ClearAll();

    ASSERT_TRUE(DataPlayer::SavePlayerData(PlayerData{}));
    fs::create_directories(nf::files::temporaryPathFor(file("save.t"))); // the write's way is blocked
    const uint64_t version = PlayerNotices::Version();
    EXPECT_FALSE(DataPlayer::SavePlayerData(PlayerData{}));
    ASSERT_EQ(PlayerNotices::All().size(), 1u);
    EXPECT_EQ(PlayerNotices::All()[0].text,
              "Your farm could not be saved: a folder stands where its file should be (" +
                  file("save.t").string() + "). The game will try again at the next save.");
    EXPECT_GT(PlayerNotices::Version(), version);
    EXPECT_TRUE(SaveTimeData::SavePlayerData(OfflineTime{})) << "another file's save";
    EXPECT_EQ(PlayerNotices::All().size(), 1u) << "does not clear it";
    fs::remove_all(nf::files::temporaryPathFor(file("save.t")));
    EXPECT_TRUE(DataPlayer::SavePlayerData(PlayerData{}));
    EXPECT_TRUE(PlayerNotices::All().empty()) << "the next save went through";
}

TEST_F(SaveFiles, NamesThatLeaveTheFolderAreRefused) {
    for (const char* name : {"save.t", "/../save.t", "/a/b", "/..", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SaveObjectBinaryF::SaveObject(TutorialData{}, name));
        EXPECT_EQ(SaveObjectBinaryF::LoadObject<TutorialData>(name), nullptr);
    }
    EXPECT_TRUE(fs::is_empty(folder_));
    SaveObjectBinaryF::SetFolder({});
    EXPECT_FALSE(SaveObjectBinaryF::SaveObject(TutorialData{}, "/saveTutorial.t"));
}

} // namespace
