/*
 * Checks how reported actions advance quests and achievements, when a reward can be claimed, and
 * how held quests are replaced and pruned. Progress sits in the player's entries, while targets,
 * rewards and day ranges come from the catalogue, and the id joins the two. Most tests start from
 * a new player with a recorder on the bus, call the rules, then read back entries, currency and
 * posted events. One test starts from empty records instead, to watch how the lists are first
 * filled.
 */
#include "StoreFixture.h"

#include "engine/core/Random.h"
#include "game/quests/QuestProgress.h"
#include "tests/game/EventRecorder.h"

using namespace storetest;
using nightfold::testing::EventRecorder;

namespace {

// Gives -1 for a quest that is not held, to tell it from one held with progress 0.
int32_t questProgress(int32_t id) {
    auto entry = Store::LoadPlayerQuestDataAtID(id);
    return entry ? entry->CurrentValue() : -1;
}

// As with quests, -1 means that the player has no such entry.
int32_t archivementProgress(int32_t id) {
    auto entry = Store::LoadPlayerArchivemenDataAtID(id);
    return entry ? entry->CurrentValue() : -1;
}

// Takes catalogue quests and keeps their order. For the player's own entries use questIds().
std::vector<int32_t> idsOf(const QuestProgress::QuestList& quests) {
    std::vector<int32_t> ids;
    for (const auto& q : quests)
        ids.push_back(q->questId);
    return ids;
}

// Replaces the whole held list, each entry with progress 0. Ids are not checked against the
// catalogue and may repeat, which the pruning test needs.
void holdQuests(std::initializer_list<std::pair<int32_t, ActiveType>> entries) {
    Store::GetPlayerData()->questList = std::make_shared<List<PlayerQuestData>>();
    for (const auto& [id, state] : entries)
        Store::GetPlayerData()->AddNewPlayerQuestData(std::make_shared<PlayerQuestData>(id, 0, state));
}

// Adds a bus, a recorder and a new player to the base fixture. The player starts with 50 coins and
// 5 diamonds, the base of the sums in the tests below.
struct QuestFixture : StoreFixture {
    EventRecorder events; // every event the progress rules post on the game's bus
    void SetUp() override {
        StoreFixture::SetUp();
        // The base fixture makes no bus, and the recorder needs one to listen on.
        rt->createObject("Bus").addComponent<CallbackSystemHandler>();
        events.listen({EventID::OnAddCoin, EventID::OnAddDiamond, EventID::OnNoticeArchivement,
                       EventID::OnNoticeQuest, EventID::OnClaimQuestReward});
        Store::LoadNewDataPlayer(); // holds quests 10, 11, 12 and achievements 20, 21, 22
    }
};

} // namespace

TEST_F(QuestFixture, CollectingAnEasterEggCountsTenIntoEveryQuestOfThePairAndTheFirstAchievementOnly) {
    ASSERT_EQ(QuestProgress::CollectedObject(ItemType::EasterEgg), ObjectType::Eggs);
    const int32_t amount = QuestProgress::CollectedAmount(ItemType::EasterEgg, 1);
    EXPECT_EQ(amount, 10);
    // Stock and progress are separate: this call adds the eggs, and only the report below moves
    // quests and achievements.
    Store::AddPlayerEgg(amount);
    QuestProgress::Report(ObjectType::Eggs, ActionType::Collect, amount);

    EXPECT_EQ(Store::LoadPlayerEgg(), 10);
    EXPECT_EQ(questProgress(10), 10);
    EXPECT_EQ(questProgress(12), 10) << "both held quests of the pair advance";
    EXPECT_EQ(questProgress(11), 0);
    EXPECT_EQ(archivementProgress(20), 10);
    EXPECT_EQ(archivementProgress(21), 0) << "a second achievement of the same pair never advances";
    EXPECT_EQ(archivementProgress(22), 0);
    // One report gives one notice of each kind, the achievement's first, although two quests
    // advanced.
    EXPECT_EQ(events.posted,
              (EventRecorder::Posts{{EventID::OnNoticeArchivement, -1}, {EventID::OnNoticeQuest, -1}}));
}

TEST_F(QuestFixture, QuestsStopAtTheirTargetWhileAchievementsKeepCounting) {
    QuestProgress::Report(ObjectType::Eggs, ActionType::Collect, 15);
    // After 15, quest 10 is full at 10 and quest 12 stands at 15. Another 150 fills quest 12 at
    // 20, while the achievement goes on to 15 + 150 = 165.
    QuestProgress::Report(ObjectType::Eggs, ActionType::Collect, 150);
    EXPECT_EQ(questProgress(10), 10);
    EXPECT_EQ(questProgress(12), 20);
    EXPECT_EQ(archivementProgress(20), 165) << "past the target of 100";
    // Negative amounts stop at 0 on both.
    Store::AddPlayerQuestValueAtType(ObjectType::Eggs, ActionType::Collect, -50);
    Store::AddPlayerArchivementValueAtType(ObjectType::Eggs, ActionType::Collect, -500);
    EXPECT_EQ(questProgress(10), 0);
    EXPECT_EQ(questProgress(12), 0);
    EXPECT_EQ(archivementProgress(20), 0);
    // A pair no catalogue entry has changes nothing; nor does a quest the player does not hold.
    QuestProgress::Report(ObjectType::Day, ActionType::Reach, 5);
    Store::AddPlayerQuestValueAtType(ObjectType::Milks, ActionType::Collect, 5); // quest 13 is not held
    EXPECT_EQ(Store::LoadPlayerQuestDataAtID(13), nullptr);
    EXPECT_EQ(Store::LoadPlayerArchivementDataAtType(ObjectType::Day, ActionType::Reach), nullptr);
    // Compares pointers: the lookup by pair returns the very entry of achievement 20, the first
    // with that pair. That is why 21 stays at 0.
    EXPECT_EQ(Store::LoadPlayerArchivementDataAtType(ObjectType::Eggs, ActionType::Collect),
              Store::LoadPlayerArchivemenDataAtID(20));
}

TEST_F(QuestFixture, CollectedItemsCountByTheirProduct) {
    // One item, the product it counts for and the progress that three of it give. The special
    // kinds count tenfold, so 3 becomes 30. Coins and diamonds belong to no product, yet their
    // amount still comes back unchanged.
    struct Case {
        ItemType item;
        std::optional<ObjectType> object;
        int32_t counted;
    } cases[] = {
        {ItemType::NormalEgg, ObjectType::Eggs, 3}, {ItemType::EasterEgg, ObjectType::Eggs, 30},
        {ItemType::Milk, ObjectType::Milks, 3},     {ItemType::Milkbox, ObjectType::Milks, 30},
        {ItemType::Wool, ObjectType::Wools, 3},     {ItemType::GoldenWool, ObjectType::Wools, 30},
        {ItemType::Coin, std::nullopt, 3},          {ItemType::Diamond, std::nullopt, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuestProgress::CollectedObject(c.item), c.object) << int(c.item);
        EXPECT_EQ(QuestProgress::CollectedAmount(c.item, 3), c.counted) << int(c.item);
    }
}

TEST_F(QuestFixture, ClaimingAnAchievementAt130Of100LeavesThirtyAtTheNextLevel) {
    auto egg = DataHolder::GetArchivementDataAtID(20);
    ASSERT_TRUE(egg);
    QuestProgress::Report(ObjectType::Eggs, ActionType::Collect, 99);
    // Achievement 21 has a target of only 1, so this also relies on the eggs not reaching it.
    EXPECT_FALSE(QuestProgress::HasClaimableArchivement());
    EXPECT_FALSE(QuestProgress::ClaimArchivementLevel(*egg)) << "99 of 100 is not claimable";
    EXPECT_EQ(Store::LoadPlayerDiamond(), 5);

    // 99 + 31 = 130, which passes the target of 100. The claim takes off 100 and keeps 30 for the
    // next level.
    QuestProgress::Report(ObjectType::Eggs, ActionType::Collect, 31);
    EXPECT_TRUE(QuestProgress::HasClaimableArchivement());
    events.posted.clear();
    ASSERT_TRUE(QuestProgress::ClaimArchivementLevel(*egg));
    // Points at the held entry itself, so the later claim shows through it without another lookup.
    auto entry = Store::LoadPlayerArchivemenDataAtID(20);
    EXPECT_EQ(entry->CurrentValue(), 30);
    EXPECT_EQ(entry->level, 1);
    EXPECT_EQ(Store::LoadPlayerDiamond(), 10) << "the reward of level 0, in diamonds";
    EXPECT_EQ(events.posted,
              (EventRecorder::Posts{{EventID::OnAddDiamond, 5}, {EventID::OnNoticeArchivement, -1}}));
    // The level is the index into maxValue, so level 1 asks for 500, and 30 is not enough.
    EXPECT_EQ(QuestProgress::CurrentTarget(*entry, *egg), 500);
    EXPECT_FALSE(QuestProgress::HasClaimableArchivement());

    // The last level claimed, nothing is left to claim however much progress there is.
    QuestProgress::Report(ObjectType::Eggs, ActionType::Collect, 1000);
    // 30 + 1000 - 500 = 530, and the second reward of 10 brings the diamonds to 20. Level 2 lies
    // past the last of the two targets, so there is no target any more and a further claim is
    // refused without paying.
    ASSERT_TRUE(QuestProgress::ClaimArchivementLevel(*egg));
    EXPECT_EQ(entry->level, 2);
    EXPECT_EQ(entry->CurrentValue(), 530);
    EXPECT_EQ(QuestProgress::CurrentTarget(*entry, *egg), std::nullopt);
    EXPECT_FALSE(QuestProgress::IsArchivementClaimable(*entry, *egg));
    EXPECT_FALSE(QuestProgress::HasClaimableArchivement());
    EXPECT_FALSE(QuestProgress::ClaimArchivementLevel(*egg));
    EXPECT_EQ(Store::LoadPlayerDiamond(), 20);
}

TEST_F(QuestFixture, ClaimingAQuestPaysItsRewardAndAnnouncesTheClaim) {
    auto eggs = DataHolder::GetQuestDataAtID(10);
    auto beasts = DataHolder::GetQuestDataAtID(11);
    ASSERT_TRUE(eggs && beasts);
    QuestProgress::Report(ObjectType::Eggs, ActionType::Collect, 9);
    EXPECT_FALSE(QuestProgress::HasClaimableQuest());
    // The second argument plays no part in the decision here; on success it comes back as the
    // payload of OnClaimQuestReward.
    EXPECT_FALSE(QuestProgress::ClaimQuestReward(*eggs, 7)) << "9 of 10";
    QuestProgress::Report(ObjectType::Eggs, ActionType::Collect, 1);
    EXPECT_TRUE(QuestProgress::HasClaimableQuest());

    events.posted.clear();
    ASSERT_TRUE(QuestProgress::ClaimQuestReward(*eggs, 7));
    // A claim sets the progress back to 0 but leaves the quest in the list. Replacing it is a
    // separate step.
    EXPECT_EQ(questProgress(10), 0);
    EXPECT_EQ(Store::LoadPlayerCoin(), 100);
    // The reward is paid before the claim is announced, and the notice comes last.
    EXPECT_EQ(events.posted,
              (EventRecorder::Posts{
                  {EventID::OnAddCoin, 50}, {EventID::OnClaimQuestReward, 7}, {EventID::OnNoticeQuest, -1}}));

    QuestProgress::Report(ObjectType::Beasts, ActionType::ChaseAway, 3);
    ASSERT_TRUE(QuestProgress::ClaimQuestReward(*beasts, 8));
    EXPECT_EQ(Store::LoadPlayerDiamond(), 7) << "a diamond quest pays diamonds";

    // A finished quest that is no longer active shows no badge.
    QuestProgress::Report(ObjectType::Beasts, ActionType::ChaseAway, 3);
    // Quest 10 is back at 0 and quest 12 has 10 of 20, so only 11 has reached its target, and its
    // state alone decides the answer.
    Store::LoadPlayerQuestDataAtID(11)->activeType = ActiveType::Done;
    EXPECT_FALSE(QuestProgress::HasClaimableQuest());
}

TEST_F(QuestFixture, ReplacementBringsInOnlyAPairNoHeldQuestHasOrKeepsTheOldQuest) {
    auto eggs = DataHolder::GetQuestDataAtID(10);
    ASSERT_TRUE(eggs);
    // Held: 10 and 12 (eggs) and 11 (beasts). On day 1 only quest 13 (milk) has another pair.
    EXPECT_EQ(idsOf(QuestProgress::ReplacementCandidates(1)), (std::vector<int32_t>{13}));
    EXPECT_EQ(idsOf(QuestProgress::ReplacementCandidates(2)), (std::vector<int32_t>{13, 14}));

    nf::Random random(3);
    // With a single candidate the seed has no influence on this draw.
    auto next = QuestProgress::ReplaceQuest(*eggs, 1, random);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->questId, 13);
    // The old entry is taken out and the new one goes to the end: 10, 11, 12 becomes 11, 12, 13.
    EXPECT_EQ(questIds(), (std::vector<int32_t>{11, 12, 13}));
    EXPECT_EQ(Store::LoadPlayerQuestDataAtID(13)->activeType, ActiveType::Actived);

    // Nothing is left to draw on day 1: the old quest stays.
    auto twelve = DataHolder::GetQuestDataAtID(12);
    // The pair of the quest being replaced counts as held too. Quest 10 is offered on day 1 and
    // not held, but it shares (Eggs, Collect) with 12 and so is no candidate.
    EXPECT_EQ(QuestProgress::ReplaceQuest(*twelve, 1, random), nullptr);
    EXPECT_EQ(questIds(), (std::vector<int32_t>{11, 12, 13}));

    // Over many draws on day 2, no two held quests ever share a pair.
    for (int round = 0; round < 20; ++round) {
        const auto held = Store::LoadPlayerActiveQuest();
        ASSERT_FALSE(held.empty());
        // The upper bound of range has to be exclusive for this index to stay inside the list.
        const auto& old = held[size_t(random.range(0, int(held.size())))];
        QuestProgress::ReplaceQuest(*old, 2, random);
        const auto now = Store::LoadPlayerActiveQuest();
        for (size_t i = 0; i < now.size(); ++i)
            for (size_t j = i + 1; j < now.size(); ++j)
                EXPECT_FALSE(now[i]->objectType == now[j]->objectType &&
                             now[i]->actionType == now[j]->actionType)
                    << now[i]->questId << " and " << now[j]->questId;
    }
}

TEST_F(QuestFixture, ActiveQuestsArePrunedToTheFirstThreeActiveEntries) {
    holdQuests({{10, ActiveType::Actived},
                {11, ActiveType::Done},
                {12, ActiveType::Actived},
                {13, ActiveType::Actived},
                {14, ActiveType::Actived},
                {99, ActiveType::None}});
    // The call prunes the stored list as well as returning the result. 11 and 99 go because they
    // are not active, and 14 because 10, 12 and 13 already fill the three places.
    EXPECT_EQ(idsOf(Store::LoadPlayerActiveQuest()), (std::vector<int32_t>{10, 12, 13}));
    EXPECT_EQ(questIds(), (std::vector<int32_t>{10, 12, 13}));

    // A removal by id takes every entry of that id, also one the walk had passed: what is shown is
    // always what is held.
    holdQuests({{10, ActiveType::Actived},
                {12, ActiveType::Actived},
                {13, ActiveType::Actived},
                {10, ActiveType::Actived}});
    // 10, 12 and 13 fill the places, so the second 10 is surplus. Its removal by id takes the
    // first 10 along, and two quests remain.
    EXPECT_EQ(idsOf(Store::LoadPlayerActiveQuest()), (std::vector<int32_t>{12, 13}));
    EXPECT_EQ(questIds(), (std::vector<int32_t>{12, 13}));

    // An entry whose quest has left the catalogue is held but not shown.
    holdQuests({{77, ActiveType::Actived}, {11, ActiveType::Actived}});
    // Quest 77 has no catalogue entry to return, but it is active and so is not pruned.
    EXPECT_EQ(idsOf(Store::LoadPlayerActiveQuest()), (std::vector<int32_t>{11}));
    EXPECT_EQ(questIds(), (std::vector<int32_t>{77, 11}));
}

TEST_F(StoreFixture, NewQuestsComeFromTheDaysOfferAndAchievementsAreAddedOnlyWhenMissing) {
    // Days are [minDaySpawn, maxDaySpawn): quest 13 is offered on days 1 and 2, quest 14 from day 2.
    EXPECT_EQ(idsOf(Store::GetActiveQuestListOnCurrentDay(0)), (std::vector<int32_t>{}));
    EXPECT_EQ(idsOf(Store::GetActiveQuestListOnCurrentDay(2)), (std::vector<int32_t>{10, 11, 12, 13, 14}));
    EXPECT_EQ(idsOf(Store::GetActiveQuestListOnCurrentDay(3)), (std::vector<int32_t>{10, 11, 12, 14}));
    EXPECT_EQ(idsOf(Store::GetActiveQuestListOnCurrentDay(9)), (std::vector<int32_t>{}));

    // Fewer than three quests offered on day 1: the player gets only those.
    writeCatalogue({{"assets/quest/QuestLogManager.json", R"({"questPoolItems": [
      {"questId": 5, "questName": "Buy a hen", "objectType": "Chickens", "questValue": 1, "actionType": "Buy",
       "currencyType": "Coin", "rewardValue": 10, "minDaySpawn": 1, "maxDaySpawn": 3},
      {"questId": 6, "questName": "Later", "objectType": "Cows", "questValue": 1, "actionType": "Buy",
       "currencyType": "Coin", "rewardValue": 10, "minDaySpawn": 2, "maxDaySpawn": 3}]})"}});
    // Moves the empty records from day 0, when nothing is offered, to day 1. Quest 6 starts on day
    // 2, so only 5 is left to take.
    Store::AddPlayerDayCounting(1);
    Store::LoadNewPlayerQuestData();
    EXPECT_EQ(questIds(), (std::vector<int32_t>{5}));

    // Three held: unchanged.
    holdQuests({{1, ActiveType::Actived}, {2, ActiveType::Actived}, {3, ActiveType::Actived}});
    // These ids are in no catalogue here, which shows that a full list is left alone without being
    // looked up or swapped.
    Store::LoadNewPlayerQuestData();
    EXPECT_EQ(questIds(), (std::vector<int32_t>{1, 2, 3}));

    // Held in advance at level 2 with progress 40. The load must neither reset nor repeat it, and
    // adds the missing 20 and 22 behind it at level 0.
    Store::GetPlayerData()->AddNewPlayerArchivementData(std::make_shared<PlayerArchivementData>(21, 2, 40));
    Store::LoadNewPlayerArchivementData();
    // Each tuple is id, level, progress.
    std::vector<std::tuple<int32_t, int32_t, int32_t>> entries;
    for (const auto& a : *Store::LoadPlayerArchivementData())
        entries.emplace_back(a->ArchivementID(), a->level, a->CurrentValue());
    EXPECT_EQ(entries,
              (std::vector<std::tuple<int32_t, int32_t, int32_t>>{{21, 2, 40}, {20, 0, 0}, {22, 0, 0}}));
}

TEST_F(QuestFixture, TheRulesPostOnTheGameBus) {
    // A second recorder on the same bus, with fewer events: OnNoticeArchivement is not among them,
    // so the achievement notice of the report is missing from the expected list.
    EventRecorder heard({EventID::OnAddCoin, EventID::OnClaimQuestReward, EventID::OnNoticeQuest});
    QuestProgress::Report(ObjectType::Eggs, ActionType::Collect, 10);
    // The report filled quest 10 at 10 of 10, so the claim goes through, pays 50 coins and passes
    // on the 3.
    ASSERT_TRUE(QuestProgress::ClaimQuestReward(*DataHolder::GetQuestDataAtID(10), 3));
    EXPECT_EQ(heard.posted, (EventRecorder::Posts{{EventID::OnNoticeQuest, -1},
                                                  {EventID::OnAddCoin, 50},
                                                  {EventID::OnClaimQuestReward, 3},
                                                  {EventID::OnNoticeQuest, -1}}));
}
