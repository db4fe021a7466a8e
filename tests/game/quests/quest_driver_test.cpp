// A new player's first quests and achievement, played through the executable's driver the way a
// player's tools would: the game fed one command at a time on its standard input, every decision
// (which egg to tap, which button to press) taken from the snapshots it answers with.

#include "tests/game/flow/DrivenGame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#if defined(NIGHTFOLD_TEST_EXE) && defined(NIGHTFOLD_TEST_SAVE_TOOL) && defined(NIGHTFOLD_TEST_PACKAGE) &&   \
    defined(NIGHTFOLD_QUEST_CATALOGUE)

namespace fs = std::filesystem;
using nlohmann::json;

using namespace nightfold::testing;

namespace {

// The catalogue, read from the sources: quests by id and achievements by id.
struct Catalogue {
    std::map<int, json> quests, achievements;
    Catalogue() {
        const fs::path dir = NIGHTFOLD_QUEST_CATALOGUE;
        const json questFile = json::parse(std::ifstream(dir / "QuestLogManager.json"));
        for (const auto& q : questFile["questPoolItems"])
            quests[q["questId"].get<int>()] = q;
        const json achievementFile = json::parse(std::ifstream(dir / "ArchivementPoolManager.json"));
        for (const auto& a : achievementFile["archivementPoolItems"])
            achievements[a["archivementID"].get<int>()] = a;
    }
    std::pair<std::string, std::string> pairOf(int questId) const {
        const json& q = quests.at(questId);
        return {q["objectType"], q["actionType"]};
    }
};

// The quest ids the log shows, in order.
std::vector<int> shownQuests(const json& s) {
    std::vector<int> ids;
    const json p = openPanel(s, "QuestLog");
    if (p.is_null())
        return ids;
    const std::string marker = "/Slots/Quest_";
    for (const auto& w : p["widgets"]) {
        const std::string path = w["path"];
        const auto at = path.find(marker);
        if (at != std::string::npos && path.size() > 5 && path.compare(path.size() - 5, 5, "/Name") == 0)
            ids.push_back(std::stoi(path.substr(at + marker.size())));
    }
    return ids;
}

const json& questEntry(const json& s, int id) {
    static const json none;
    for (const auto& q : s["player"]["questList"])
        if (q["<QuestID>k__BackingField"] == id)
            return q;
    return none;
}

const json& achievementEntry(const json& s, int id) {
    static const json none;
    for (const auto& a : s["player"]["archivementList"])
        if (a["<ArchivementID>k__BackingField"] == id)
            return a;
    return none;
}

bool badge(const json& s, const std::string& button) {
    return s["hudButtons"][button]["badge"].get<bool>();
}

// Whether some held quest has reached its target, by the player's record and the catalogue.
bool anyQuestReached(const json& s, const std::map<int, json>& quests) {
    for (const auto& q : s["player"]["questList"])
        if (auto it = quests.find(q["<QuestID>k__BackingField"].get<int>());
            it != quests.end() && q["currentValue"].get<int>() >= it->second["questValue"].get<int>())
            return true;
    return false;
}

} // namespace

TEST(QuestDriver, ANewPlayerClaimsAQuestAndAnAchievementAndFindsTheButtonsClosedAtNight) {
    const TestFolder folder("quests");
    const fs::path &dir = folder.dir, &data = folder.data;
    const Catalogue catalogue;

    // A new player as the first start writes it (day 1, three hens, the first three quests), with
    // the guided first steps already behind them.
    ASSERT_FALSE(firstStartPlayer(dir, data).is_null());
    ASSERT_EQ(writeSave(dir, "tutorial", {{"tutorialIndex", 8}}, data / "saveTutorial.t"), 0);

    DrivenGame farm(data, dir / "log.txt", 5);
    ASSERT_TRUE(farm.started());
    json s = farm.untilOnFarm("hudButtons");
    ASSERT_EQ(s["dayNight"], "day");
    ASSERT_EQ(s["player"]["dayCounting"], 1);
    std::vector<int> held;
    for (const auto& q : s["player"]["questList"])
        held.push_back(q["<QuestID>k__BackingField"]);
    ASSERT_EQ(held.size(), 3u);
    const int eggQuest = held[0];
    ASSERT_EQ(catalogue.pairOf(eggQuest), (std::pair<std::string, std::string>{"Eggs", "Collect"}));
    const int eggTarget = catalogue.quests.at(eggQuest)["questValue"];
    EXPECT_FALSE(badge(s, "QuestLog"));
    EXPECT_FALSE(badge(s, "Achievement"));

    // Tap every egg laid (again, if a tap missed it) until the egg quest has its target; the badge
    // lights with the last one. At night, tap the beasts away from the hens.
    std::map<int, int> tapped; // egg id -> snapshot it was last tapped at
    int snapshots = 0;
    auto play = [&] {
        ++snapshots;
        for (const auto& item : s["items"]) {
            if (item["type"] != "NormalEgg" && item["type"] != "EasterEgg")
                continue;
            auto [at, first] = tapped.emplace(item["id"].get<int>(), snapshots);
            if (first || snapshots - at->second >= 10) {
                at->second = snapshots;
                farm.tap(item["x"].get<double>(), item["y"].get<double>() + 0.2);
            }
        }
        for (const auto& c : s["creatures"])
            if (c["kind"] == "Beast" && c["state"] != "Run")
                farm.tap(c["x"].get<double>(), c["y"].get<double>() + 0.5);
    };
    int badgeWrong = 0;
    for (int i = 0;
         i < 4000 && (questEntry(s, eggQuest)["currentValue"] < eggTarget || s["dayNight"] != "day"); ++i) {
        farm.send("frames 6");
        s = farm.snapshot();
        badgeWrong += badge(s, "QuestLog") != anyQuestReached(s, catalogue.quests);
        play();
    }
    EXPECT_EQ(badgeWrong, 0) << "the badge shows exactly while some quest has its target";
    ASSERT_EQ(questEntry(s, eggQuest)["currentValue"], eggTarget);
    EXPECT_TRUE(badge(s, "QuestLog"));

    // The log shows the claim button of the egg quest and the progress of the others.
    s = farm.tapUi("Canvas/Hud/Buttons/QuestLog");
    ASSERT_TRUE(isOpen(s, "QuestLog"));
    EXPECT_EQ(shownQuests(s), held);
    const std::string eggSlot = "/Slots/Quest_" + std::to_string(eggQuest);
    const json claim = widgetEndingWith(s, eggSlot + "/Claim", "QuestLog");
    ASSERT_FALSE(claim.is_null());
    EXPECT_TRUE(claim["button"].get<bool>());
    EXPECT_TRUE(widgetEndingWith(s, eggSlot + "/Progress", "QuestLog").is_null())
        << "the claim button takes its place";
    const json other =
        widgetEndingWith(s, "/Slots/Quest_" + std::to_string(held[1]) + "/Progress", "QuestLog");
    ASSERT_FALSE(other.is_null());
    EXPECT_EQ(other["text"], "0 / " + std::to_string(catalogue.quests.at(held[1])["questValue"].get<int>()));

    // Claim: the reward on the counter, and a quest of a pair none of the three had in its place.
    const int coins = s["player"]["coin"];
    s = farm.tapUi(claim["path"]);
    const int paid = s["player"]["coin"].get<int>() - coins;
    const int reward = catalogue.quests.at(eggQuest)["rewardValue"];
    EXPECT_TRUE(paid == reward || paid == reward + 1) << paid << " (the farm's income may add its coin)";
    EXPECT_EQ(badge(s, "QuestLog"), anyQuestReached(s, catalogue.quests));
    const std::vector<int> now = shownQuests(s);
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(std::count(now.begin(), now.end(), eggQuest), 0);
    std::set<std::pair<std::string, std::string>> pairsBefore, pairsNow;
    for (int id : held)
        pairsBefore.insert(catalogue.pairOf(id));
    for (int id : now)
        pairsNow.insert(catalogue.pairOf(id));
    EXPECT_EQ(pairsNow.size(), 3u) << "no two quests share a pair";
    EXPECT_EQ(pairsBefore.count(catalogue.pairOf(now.back())), 0u)
        << "quest " << now.back() << " brings a pair none of the three had";
    EXPECT_EQ(questEntry(s, now.back())["currentValue"], 0);
    std::printf("claimed quest %d on day %d for %d coins; quest %d came in\n", eggQuest,
                s["player"]["dayCounting"].get<int>(), paid, now.back());
    s = farm.tapUi("UIManager/Quest_UI/Frame/Close");
    farm.send("frames 20");
    s = farm.snapshot();
    EXPECT_FALSE(isOpen(s, "QuestLog"));

    // On to the egg achievement, night included: at night both buttons are grey and open nothing.
    const int eggAchievement = 2;
    const json& record = catalogue.achievements.at(eggAchievement);
    ASSERT_EQ(record["objectType"], "Eggs");
    const int target = record["maxValue"][0];
    bool nightSeen = false;
    for (int i = 0; i < 20000 && achievementEntry(s, eggAchievement)["currentValue"] <= target; ++i) {
        farm.send("frames 6");
        s = farm.snapshot();
        play();
        if (s["dayNight"] == "night" && !nightSeen) {
            nightSeen = true;
            EXPECT_TRUE(s["hudButtons"]["QuestLog"]["grey"].get<bool>());
            EXPECT_TRUE(s["hudButtons"]["Achievement"]["grey"].get<bool>());
            s = farm.tapUi("Canvas/Hud/Buttons/QuestLog");
            s = farm.tapUi("Canvas/Hud/Buttons/Achievement");
            EXPECT_TRUE(s["openPanels"].empty()) << s["openPanels"].dump();
        }
    }
    EXPECT_TRUE(nightSeen);
    for (int i = 0; i < 2000 && s["dayNight"] != "day"; ++i) {
        farm.send("frames 6");
        s = farm.snapshot();
        play();
    }
    ASSERT_EQ(s["dayNight"], "day");
    EXPECT_FALSE(s["hudButtons"]["Achievement"]["grey"].get<bool>());
    EXPECT_TRUE(badge(s, "Achievement"));

    // The panel shows it reached, "T / T", with its claim button; the claim carries the surplus over.
    s = farm.tapUi("Canvas/Hud/Buttons/Achievement");
    ASSERT_TRUE(isOpen(s, "ArchivementPanel"));
    const std::string slot = "/Slots/Achievement_" + std::to_string(eggAchievement);
    json bar = widgetEndingWith(s, slot + "/Bar/Value", "ArchivementPanel");
    ASSERT_FALSE(bar.is_null());
    EXPECT_EQ(bar["text"], std::to_string(target) + " / " + std::to_string(target));
    const json claimLevel = widgetEndingWith(s, slot + "/Claim", "ArchivementPanel");
    ASSERT_FALSE(claimLevel.is_null());
    const int before = achievementEntry(s, eggAchievement)["currentValue"];
    const int coinsBefore = s["player"]["coin"];
    s = farm.tapUi(claimLevel["path"]);
    const json& entry = achievementEntry(s, eggAchievement);
    EXPECT_EQ(entry["level"], 1);
    EXPECT_EQ(entry["currentValue"], before - target);
    EXPECT_GT(before - target, 0) << "some progress carried over";
    EXPECT_EQ(s["player"]["coin"].get<int>() - coinsBefore, record["rewardValue"][0].get<int>())
        << "paused: no income in between";
    bar = widgetEndingWith(s, slot + "/Bar/Value", "ArchivementPanel");
    ASSERT_FALSE(bar.is_null());
    EXPECT_EQ(bar["text"],
              std::to_string(before - target) + " / " + std::to_string(record["maxValue"][1].get<int>()));
    EXPECT_TRUE(widgetEndingWith(s, slot + "/Claim", "ArchivementPanel").is_null());
    RecordProperty("eggsTapped", int(tapped.size()));
    RecordProperty("carriedOver", before - target);
    RecordProperty("day", s["player"]["dayCounting"].get<int>());
    std::printf("eggs tapped %zu, carried over %d, day %d\n", tapped.size(), before - target,
                s["player"]["dayCounting"].get<int>());
    EXPECT_EQ(farm.finish(), 0);
}

#else

TEST(QuestDriver, NeedsTheGameTheSaveToolAndThePackage) {
    GTEST_SKIP() << "built without the game, the save tool or the content package";
}

#endif
