// The files of a first start, read back by `nightfold-save dump` as a player's support request would.

#include "StoreFixture.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <sys/wait.h>

using namespace storetest;

namespace {

// The exit code stays -1 when the tool could not be started or did not end normally, so a check
// for 0 fails in those cases too.
struct ToolResult {
    int exitCode = -1;
    std::string out;
};

// Runs the tool through the shell. The quotes keep paths with spaces whole, and stderr is dropped
// so that out holds nothing but the tool's standard output.
ToolResult dump(const fs::path& file) {
    const std::string command =
        std::string("'") + NIGHTFOLD_TEST_SAVE_TOOL + "' dump '" + file.string() + "' 2>/dev/null";
    ToolResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    // Reads until the tool closes its end. Calling pclose earlier could break the pipe while the
    // tool is still writing.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.out.append(buffer, n);
    const int status = pclose(pipe);
    // WEXITSTATUS has a meaning only after a normal exit.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace

TEST_F(StoreFixture, TheSaveToolShowsTheNewPlayerOfAFirstStart) {
    // The data folder is empty, so this load creates the new player and writes the files read
    // below.
    Store::LoadPlayerData();

    const ToolResult save = dump(data / "save.t");
    // Asserted, because parsing the empty output of a failed run would throw.
    ASSERT_EQ(save.exitCode, 0);
    const auto p = nlohmann::json::parse(save.out);
    EXPECT_EQ(p["coin"], 50);
    EXPECT_EQ(p["diamond"], 5);
    EXPECT_EQ(p["egg"], 0);
    EXPECT_EQ(p["wool"], 0);
    EXPECT_EQ(p["milk"], 0);
    EXPECT_EQ(p["houseLevel"], 1);
    EXPECT_EQ(p["dayCounting"], 1);
    EXPECT_EQ(p["mergeCouting"], 0);
    // Three copies of the starter hen, id 0.
    EXPECT_EQ(p["animalList"], nlohmann::json::parse(R"([{"<AnimalID>k__BackingField": 0},
        {"<AnimalID>k__BackingField": 0}, {"<AnimalID>k__BackingField": 0}])"));
    // Day 1 offers quests 10 to 13, but a player holds three at most, so 13 is left out. In these
    // comparisons the order of array entries counts and the order of keys does not.
    EXPECT_EQ(p["questList"], nlohmann::json::parse(R"([
        {"<QuestID>k__BackingField": 10, "activeType": 1, "currentValue": 0},
        {"<QuestID>k__BackingField": 11, "activeType": 1, "currentValue": 0},
        {"<QuestID>k__BackingField": 12, "activeType": 1, "currentValue": 0}])"));
    EXPECT_EQ(p["archivementList"], nlohmann::json::parse(R"([
        {"currentValue": 0, "level": 0, "<ArchivementID>k__BackingField": 20},
        {"currentValue": 0, "level": 0, "<ArchivementID>k__BackingField": 21},
        {"currentValue": 0, "level": 0, "<ArchivementID>k__BackingField": 22}])"));
    // Starting prices are copied from the catalogue, for animals the player does not own as well.
    EXPECT_EQ(p["animalPriceData"], nlohmann::json::parse(R"([
        {"<AnimalID>k__BackingField": 0, "isActiveAddPrice": true, "currentPrice": 10},
        {"<AnimalID>k__BackingField": 1, "isActiveAddPrice": false, "currentPrice": 3},
        {"<AnimalID>k__BackingField": 4, "isActiveAddPrice": true, "currentPrice": 250}])"));
    EXPECT_EQ(p["petList"], nlohmann::json::array());
    EXPECT_EQ(p["animalCatchedList"], nlohmann::json::array());

    const ToolResult tutorial = dump(data / "saveTutorial.t");
    ASSERT_EQ(tutorial.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(tutorial.out), nlohmann::json::parse(R"({"tutorialIndex": 0})"));

    EXPECT_NE(dump(data / "savetime.t").exitCode, 0) << "no log-out file on a first start";
}
