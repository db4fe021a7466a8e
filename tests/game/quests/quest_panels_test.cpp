// The quest log, the achievements panel and their HUD buttons on the real farm: the badges, the
// night rule, claiming and replacing quests, and claiming achievement levels.

#include "tests/game/EventRecorder.h"
#include "tests/game/RealFarm.h"

#ifdef NIGHTFOLD_TEST_PACKAGE

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/LocalAdvertisement.h"
#include "game/data/DataHolder.h"
#include "game/quests/ArchivementItem.h"
#include "game/quests/ArchivementUI.h"
#include "game/quests/QuestAdUI.h"
#include "game/quests/QuestButtons.h"
#include "game/quests/QuestItem.h"
#include "game/quests/QuestLogUI.h"
#include "game/quests/QuestProgress.h"
#include "game/ui/CurrencyUIEffect.h"
#include "game/ui/UIManager.h"

#include <functional>
#include <map>
#include <set>

using namespace nightfold;
using namespace nightfold::testing;

namespace {

// Keeps the log's lines.
struct LogLines {
    std::vector<std::string> lines;
    // The sink that was in place before; the destructor puts it back, so capturing ends with this
    // object's scope even when a test stops early at a failed ASSERT.
    nf::log::Sink previous;
    LogLines() {
        // The sink keeps a pointer to this object, so the object must stay where it was made for
        // as long as it is installed. A copy would collect nothing itself and would restore the
        // old sink when it went away.
        previous =
            nf::log::setSink([this](nf::log::Level, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogLines() { nf::log::setSink(previous); }
    bool has(std::string_view part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
};

// A cleared farm that has run two frames by day, so a test's own items and reports are the
// progress it measures. The helpers drive it either through the store (collect) or through real
// input (tapUi).
struct QuestFarm : SettledFarm {
    QuestFarm() {
        clearFarm();
        day(2);
    }
    // The badge the button's component shows and hides.
    nf::Object* badge(const std::string& button) {
        // Finds the badge through the button component's own handle instead of a path, so the test
        // looks at the object the component really switches. The two buttons have different
        // component types, hence the two lookups; a missing button or component gives null.
        nf::Object* o = rt.find("Canvas/Hud/Buttons/" + button);
        if (!o)
            return nullptr;
        if (auto* quests = o->getComponent<QuestLogButton>())
            return quests->noticeObject.get();
        auto* achievements = o->getComponent<ArchivementButton>();
        return achievements ? achievements->noticeObject.get() : nullptr;
    }
    // A badge that cannot be found also reads as not shown, so a false result proves something
    // only once badge() is known to be non-null. The first test checks that before it relies on
    // this.
    bool badgeShown(const std::string& button) {
        nf::Object* b = badge(button);
        return b && b->activeSelf();
    }
    // Picks an item up without tapping it: the item is spawned, then told to add itself. A failed
    // ASSERT here leaves this helper but not the test that called it.
    void collect(ItemType type, int32_t value) {
        ItemCollecting* item = spawnItem(type, value, {1, -1});
        ASSERT_NE(item, nullptr);
        item->AddItem(type, value);
    }
    // A press and release on a UI object through the real input path, with the clock's event of
    // each frame.
    void tapUi(const std::string& path, EventID clock) {
        // The point is worked out once, before the press, so the release lands on the same spot
        // even if the press changes the layout.
        auto at = nf::uiScreenPoint(rt, path);
        ASSERT_TRUE(at) << path;
        // Press and release go into separate frames, so the UI sees the button held for a frame
        // before it is let go. The caller passes the clock event that fits the time of day under
        // test, since a tap takes two ticks.
        for (auto kind : {nf::InputEvent::Kind::PointerDown, nf::InputEvent::Kind::PointerUp}) {
            nf::InputEvent e;
            e.kind = kind;
            e.screen = *at;
            rt.system<nf::Input>().queue(e);
            tick(1, clock);
        }
    }
};

// The key by which two quests count as alike: what is acted on and how. The replacement rules are
// checked on this pair, not on quest ids, because different ids may share it.
std::pair<ObjectType, ActionType> pairOf(const Quest& q) {
    return {q.objectType, q.actionType};
}

} // namespace

// Runs the badges through their thresholds without opening a panel. Progress adds up across the
// steps: 9 eggs, then 1 makes 10 for the quest, then 40 more makes 50 for the achievement.
TEST(QuestBadges, FollowTheStoreOnEveryNoticeAndAFinishedAchievementNeverLightsIt) {
    QuestFarm farm;
    ASSERT_NE(farm.badge("QuestLog"), nullptr);
    ASSERT_NE(farm.badge("Achievement"), nullptr);
    EXPECT_FALSE(farm.badgeShown("QuestLog"));
    EXPECT_FALSE(farm.badgeShown("Achievement"));

    // A new player's first quest collects 10 eggs; the egg achievement's first level wants 50.
    farm.collect(ItemType::NormalEgg, 9);
    EXPECT_FALSE(farm.badgeShown("QuestLog")) << "9 of 10";
    farm.collect(ItemType::NormalEgg, 1);
    EXPECT_TRUE(farm.badgeShown("QuestLog")) << "10 of 10, no panel open";
    EXPECT_FALSE(farm.badgeShown("Achievement")) << "10 of 50";
    farm.collect(ItemType::EasterEgg, 4); // worth 40
    EXPECT_TRUE(farm.badgeShown("Achievement")) << "50 of 50";

    // Claims post the notices themselves: with nothing else waiting, both badges go out.
    auto eggQuest = DataHolder::GetQuestDataAtID(1);
    auto eggAchievement = DataHolder::GetArchivementDataAtType(ObjectType::Eggs, ActionType::Collect);
    ASSERT_TRUE(eggQuest && eggAchievement);
    // The claim goes straight to the progress code, with no slot or panel involved, so the badge
    // can go out only through the notice that the claim posts.
    ASSERT_TRUE(QuestProgress::ClaimQuestReward(*eggQuest, {}));
    EXPECT_FALSE(farm.badgeShown("QuestLog"));
    ASSERT_TRUE(QuestProgress::ClaimArchivementLevel(*eggAchievement));
    EXPECT_FALSE(farm.badgeShown("Achievement"));

    // Every level claimed: however much progress there is, nothing waits.
    auto entry = DataHolder::LoadPlayerArchivemenDataAtID(eggAchievement->archivementID);
    // level counts the levels already claimed and is also the index of the next target in
    // maxValue. Equal to the list's size, it means there is no next target, so the badge code must
    // not read one.
    entry->level = int32_t(eggAchievement->maxValue.size());
    farm.collect(ItemType::NormalEgg, 1000000);
    EXPECT_FALSE(farm.badgeShown("Achievement"));
    // One level short of the end, it lights again.
    entry->level -= 1;
    // Writing level straight into the record bypasses the claim that would have posted this
    // notice, so it is posted by hand to make the badge look at the store again.
    CallbackSystemHandler::Instance()->PostEvent(EventID::OnNoticeArchivement);
    EXPECT_TRUE(farm.badgeShown("Achievement"));
}

TEST(QuestBadges, AtNightBothButtonsAreGreyAndOpenNothing) {
    QuestFarm farm;
    // Recording the open events separates a press that was refused from a panel that was asked for
    // but failed to show; the list of open panels is checked as well.
    EventRecorder log{EventID::OnOpenQuestLog, EventID::OnOpenArchivementUI};
    auto image = [&](const char* button) {
        nf::Object* o = farm.rt.find(std::string("Canvas/Hud/Buttons/") + button);
        return o ? o->getComponent<nf::ui::Image>() : nullptr;
    };
    ASSERT_TRUE(image("QuestLog") && image("Achievement"));

    // One night frame is enough to turn the buttons grey. The taps below send the night event too,
    // so that the farm stays in night mode during the frames in which the press is handled.
    farm.night(1);
    EXPECT_TRUE(image("QuestLog")->grey);
    EXPECT_TRUE(image("Achievement")->grey);
    farm.tapUi("Canvas/Hud/Buttons/QuestLog", EventID::OnNightMode);
    farm.tapUi("Canvas/Hud/Buttons/Achievement", EventID::OnNightMode);
    EXPECT_EQ(log.count(EventID::OnOpenQuestLog), 0);
    EXPECT_EQ(log.count(EventID::OnOpenArchivementUI), 0);

    EXPECT_TRUE(UIManager::Instance()->OpenPanels().empty());

    // By day each opens its panel; the log's close button plays its close and hands the screen back.
    farm.day(1);
    EXPECT_FALSE(image("QuestLog")->grey);
    farm.tapUi("Canvas/Hud/Buttons/QuestLog", EventID::OnDayMode);
    EXPECT_EQ(log.count(EventID::OnOpenQuestLog), 1);
    EXPECT_EQ(UIManager::Instance()->OpenPanels(), (std::vector<ShopName>{ShopName::QuestLog}));
    EXPECT_EQ(farm.rt.time().timeScale(), 1.0f) << "the log does not pause the farm";
    farm.tapUi("UIManager/Quest_UI/Frame/Close", EventID::OnDayMode);
    // The panel leaves the list of open panels after its closing animation, not at the tap, so
    // some frames have to pass first. Twenty frames are a third of a second at the 60 a second
    // used here.
    farm.day(20);
    EXPECT_TRUE(UIManager::Instance()->OpenPanels().empty());
    farm.tapUi("Canvas/Hud/Buttons/Achievement", EventID::OnDayMode);
    EXPECT_EQ(log.count(EventID::OnOpenArchivementUI), 1);
    EXPECT_EQ(UIManager::Instance()->OpenPanels(), (std::vector<ShopName>{ShopName::ArchivementPanel}));
    EXPECT_EQ(farm.rt.time().timeScale(), 0.0f) << "the achievements pause it";
    farm.tapUi("UIManager/Archivement_UI/Frame/Close", EventID::OnDayMode);
    farm.day(20);
    EXPECT_TRUE(UIManager::Instance()->OpenPanels().empty());
    EXPECT_EQ(farm.rt.time().timeScale(), 1.0f);
}

namespace {

// The farm's quest log panel, with the real pooled slots.
struct LogOnFarm {
    QuestFarm& farm;
    QuestLogUI* log = nullptr;
    // ASSERT macros return from the function and so cannot be used in a constructor; a missing
    // panel is recorded with EXPECT instead.
    explicit LogOnFarm(QuestFarm& f) : farm(f) {
        nf::Object* panel = UIManager::Instance()->PanelOf(ShopName::QuestLog);
        log = panel ? panel->getComponent<QuestLogUI>() : nullptr;
        EXPECT_NE(log, nullptr);
    }
    // Opens the log by its event, not by a tap, so no frame passes and the slots can be read
    // straight afterwards.
    void open() { CallbackSystemHandler::Instance()->PostEvent(EventID::OnOpenQuestLog); }
    std::vector<QuestItem*> shown() const { return log->ShownSlots(); }
    // Finds the shown slot that holds the quest, or null. Slots are pooled: after its quest is
    // replaced, a slot pointer obtained here may refer to a hidden slot, so look it up again.
    QuestItem* slot(int32_t questId) const {
        for (QuestItem* s : shown())
            if (s->GetCurrentQuest() && s->GetCurrentQuest()->questId == questId)
                return s;
        return nullptr;
    }
    // A shown slot without a quest gives -1 instead of being left out, so a comparison with
    // heldIds() fails visibly when a slot is empty.
    std::vector<int32_t> shownIds() const {
        std::vector<int32_t> ids;
        for (QuestItem* s : shown())
            ids.push_back(s->GetCurrentQuest() ? s->GetCurrentQuest()->questId : -1);
        return ids;
    }
};

// An unset handle gives a marker text instead of a crash, so the failed comparison tells what is
// missing.
std::string textOf(const nf::Handle<nf::ui::Text>& t) {
    return t.get() ? t.get()->text() : "<none>";
}
// Looks at the object's own flag, not at its parents'. The achievement tests read slots after
// their panel has been closed again, when activeInHierarchy() would say false for every one of
// them.
bool shownObject(const nf::Object* o) {
    return o && o->activeSelf();
}
// The ids in the player's record, in its order. Compared with shownIds(), they show that the panel
// and the store agree on both the quests and their places.
std::vector<int32_t> heldIds() {
    std::vector<int32_t> ids;
    for (const auto& e : *DataHolder::LoadPlayerQuestData())
        ids.push_back(e->QuestID());
    return ids;
}

} // namespace

TEST(QuestLog, AClaimPaysAndReplacesTheQuestByOneOfANewPair) {
    QuestFarm farm;
    LogOnFarm log(farm);
    // The replacements follow the day: day 4 offers another set of quests than day 1.
    DataHolderPlayer::playerData->dayCounting = 4;
    // The day was written directly into the player's data, so the log has to be told. It takes the
    // number into currentDayCount, and that is the day its replacements are chosen for.
    CallbackSystemHandler::Instance()->PostEvent(EventID::OnNewDay);
    EXPECT_EQ(log.log->currentDayCount, 4);
    log.open();
    ASSERT_EQ(log.shownIds(), (std::vector<int32_t>{1, 2, 3}));
    QuestItem* eggs = log.slot(1);
    EXPECT_EQ(eggs->object().name(), "Quest_1");
    EXPECT_EQ(textOf(eggs->dailyQuestName), "Collect 10 eggs");
    EXPECT_EQ(textOf(eggs->rewardText), "30");
    EXPECT_EQ(eggs->rewardIcon.get()->sprite, DataHolder::GetCurrencyIcon(CurrencyType::Coin));
    EXPECT_EQ(log.slot(3)->rewardIcon.get()->sprite, DataHolder::GetCurrencyIcon(CurrencyType::Diamond));

    // The log does not pause the farm: progress made while it is open shows at once.
    farm.collect(ItemType::NormalEgg, 9);
    // The slot is read without reopening the log or running a frame, so the progress notice itself
    // must have redrawn it.
    EXPECT_EQ(textOf(eggs->progressText), "9 / 10");
    EXPECT_FALSE(shownObject(eggs->claimBtt.get()));
    farm.collect(ItemType::NormalEgg, 1);
    EXPECT_TRUE(shownObject(eggs->claimBtt.get()));
    EXPECT_FALSE(shownObject(&eggs->progressText.get()->object())) << "the claim button takes its place";

    // The pairs are gathered before the claim, because the claim changes the held list and the
    // rule is about the three quests held at that moment, the claimed one included.
    std::set<std::pair<ObjectType, ActionType>> heldBefore;
    for (int32_t id : heldIds())
        heldBefore.insert(pairOf(*DataHolder::GetQuestDataAtID(id)));
    // Made after the eggs were collected, so the counts below belong to the claim alone.
    EventRecorder events{EventID::OnAddCoin, EventID::OnClaimQuestReward};
    const int32_t coins = DataHolder::LoadPlayerCoin();
    eggs->CollectDailyQuestReward();
    EXPECT_EQ(DataHolder::LoadPlayerCoin(), coins + 30);
    EXPECT_EQ(events.values(EventID::OnAddCoin), (std::vector<int32_t>{30}));
    EXPECT_EQ(events.count(EventID::OnClaimQuestReward), 1);
    EXPECT_EQ(farm.rt.find("Canvas/Hud/Counters/Coin/Value")->getComponent<nf::ui::Text>()->text(),
              std::to_string(coins + 30));
    // A coin effect shows at the slot's reward picture and flies to the coin counter.
    nf::Object* effect = eggs->currencyUIEffect.get();
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->getComponent<CurrencyUIEffect>(), nullptr);
    EXPECT_EQ(effect->getComponent<CurrencyUIEffect>()->currency, ItemType::Coin);
    EXPECT_TRUE(effect->activeInHierarchy());
    const nf::Vec3 paidAt = eggs->rewartPos.get()->transform().position();
    // Measures on the screen plane only; a difference in depth between the effect and the counter
    // does not count.
    auto distance = [](nf::Vec3 a, nf::Vec3 b) { return nf::Vec2{a.x - b.x, a.y - b.y}.magnitude(); };
    EXPECT_LT(distance(effect->transform().position(), paidAt), 1.0f);
    const nf::Vec3 counter = farm.controller().GetItemRectTransform(ItemType::Coin)->transform().position();
    // Keeps the smallest distance seen, because the effect goes inactive once it arrives and its
    // position is no longer read. Each sample is taken before the frame runs, so the last one may
    // fall a little short of the counter; the 20 unit limit below allows for that.
    float closest = distance(paidAt, counter);
    // The cap of 120 frames, two seconds, ends the loop if the effect never goes back to its pool;
    // the check on activeInHierarchy() then reports it.
    for (int i = 0; i < 120 && effect->activeInHierarchy(); ++i) {
        closest = std::min(closest, distance(effect->transform().position(), counter));
        farm.day(1);
    }
    EXPECT_LT(closest, 20.0f) << "it reached the counter";
    EXPECT_FALSE(effect->activeInHierarchy()) << "and went back to its pool";

    // Quest 1 is gone, replaced by one of day 1's offer whose pair none of the three held had.
    const auto held = heldIds();
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(std::count(held.begin(), held.end(), 1), 0);
    EXPECT_EQ(log.shownIds(), held) << "the slots show what the player holds, in order";
    // The newcomer goes to the end of the held list, so back() is the replacement: from 1, 2, 3
    // the list becomes 2, 3 and the new one.
    auto next = DataHolder::GetQuestDataAtID(held.back());
    EXPECT_EQ(heldBefore.count(pairOf(*next)), 0u) << next->questName;
    // The range of days is half open: a quest with minDaySpawn 4 is offered on day 4, one with
    // maxDaySpawn 4 no longer is.
    EXPECT_TRUE(next->minDaySpawn <= 4 && 4 < next->maxDaySpawn) << next->questName << " is offered on day 4";
    EXPECT_EQ(DataHolder::LoadPlayerQuestDataAtID(next->questId)->CurrentValue(), 0);
    EXPECT_FALSE(eggs->object().activeSelf()) << "the old slot went back to its pool";
    EXPECT_FALSE(farm.badgeShown("QuestLog"));

    // Reopening redraws the same quests.
    log.open();
    EXPECT_EQ(log.shownIds(), held);
}

TEST(QuestLog, WithNoCandidateTheClaimedQuestStaysAtZeroWithoutItsClaimButton) {
    QuestFarm farm;
    LogOnFarm log(farm);
    log.open();
    // A day that offers no quest at all.
    log.log->currentDayCount = 0;
    // Installed before the claim, so that the line written when no replacement is found is caught.
    LogLines lines;
    // Reports the progress without buying any chickens: 2 of 2 makes quest 2 claimable and leaves
    // the coins alone, so the 40 coins counted below are the reward.
    QuestProgress::Report(ObjectType::Chickens, ActionType::Buy, 2);
    QuestItem* hens = log.slot(2);
    ASSERT_TRUE(hens && shownObject(hens->claimBtt.get()));
    const int32_t coins = DataHolder::LoadPlayerCoin();
    hens->CollectDailyQuestReward();
    EXPECT_EQ(DataHolder::LoadPlayerCoin(), coins + 40) << "the reward is paid all the same";
    EXPECT_EQ(heldIds(), (std::vector<int32_t>{1, 2, 3}));
    // Comparing pointers shows that the slot was kept and redrawn in place, not returned to its
    // pool and taken out again.
    EXPECT_EQ(log.slot(2), hens) << "the same slot keeps the quest";
    EXPECT_EQ(textOf(hens->progressText), "0 / 2");
    EXPECT_FALSE(shownObject(hens->claimBtt.get()));
    EXPECT_TRUE(lines.has("quest 2 \"Buy 2 chickens\" stays")) << "the log says why";
    // A second tap on a stale claim button pays nothing.
    hens->CollectDailyQuestReward();
    EXPECT_EQ(DataHolder::LoadPlayerCoin(), coins + 40);
}

// Feeds the log the event a finished video posts, with each kind of payload. The egg quest is made
// claimable first, so that a reward paid by mistake would show in the coins.
TEST(QuestLog, AFinishedVideoReplacesTheQuestOfItsSlotWithoutAReward) {
    QuestFarm farm;
    LogOnFarm log(farm);
    log.open();
    farm.collect(ItemType::NormalEgg, 10);
    const int32_t coins = DataHolder::LoadPlayerCoin();
    QuestItem* eggs = log.slot(1);
    auto post = [](const Payload& p) {
        CallbackSystemHandler::Instance()->PostEvent(EventID::OnWatchQuestAdVideo, p);
    };
    post(Payload{}); // no slot: nothing is replaced
    // A payload of the wrong type must be ignored like an empty one: 7 is a plain number, not a
    // slot handle, and must not be taken for a quest id or a position.
    post(7);
    EXPECT_EQ(heldIds(), (std::vector<int32_t>{1, 2, 3}));
    post(nf::Handle<QuestItem>(eggs));
    EXPECT_EQ(DataHolder::LoadPlayerCoin(), coins);
    const auto held = heldIds();
    EXPECT_EQ(std::count(held.begin(), held.end(), 1), 0);
    EXPECT_EQ(held.size(), 3u);
    // Two current quests never share a pair, however often they are replaced.
    for (int round = 0; round < 12; ++round) {
        // The slots are fetched anew in each round because a replacement changes which ones are
        // shown. round % 3 goes through 0, 1, 2, so over 12 rounds each place in the list is
        // replaced four times.
        const auto shown = log.shown();
        ASSERT_EQ(shown.size(), 3u);
        post(nf::Handle<QuestItem>(shown[size_t(round % 3)]));
        std::set<std::pair<ObjectType, ActionType>> pairs;
        for (int32_t id : heldIds())
            pairs.insert(pairOf(*DataHolder::GetQuestDataAtID(id)));
        EXPECT_EQ(pairs.size(), 3u) << "round " << round;
        EXPECT_EQ(log.shownIds(), heldIds());
    }
}

TEST(QuestLog, TheQuestAdPanelReplacesItsSlotsQuestOnlyForAFinishedVideoAndClosesAfterAny) {
    QuestFarm farm;
    LogOnFarm log(farm);
    nf::Object* adPanel = UIManager::Instance()->PanelOf(ShopName::QuestAd);
    ASSERT_NE(adPanel, nullptr);
    QuestAdUI& ad = *adPanel->getComponent<QuestAdUI>();
    nf::Object& watch = *ad.rewardAdButton.get();
    EXPECT_FALSE(watch.activeSelf());
    // The same wait comes before each later video, because a placement has to become ready again
    // after it was used.
    farm.day(60); // a second: the placements become ready
    EXPECT_TRUE(watch.activeSelf())
        << "the watch button shows once its placement is ready, also while hidden";

    log.open();
    farm.collect(ItemType::NormalEgg, 10); // claimable, but a video pays nothing
    const int32_t coins = DataHolder::LoadPlayerCoin();
    EventRecorder events{EventID::OnWatchQuestAdVideo, EventID::OnCloseQuestAdUI,
                         EventID::StopBackGroundMusic, EventID::PlayBackGroundMusic};
    // The cast relies on the farm running with the local advertisement service; ForceNextResult,
    // which decides how a video ends, belongs to that type.
    auto& service = static_cast<LocalAdvertisement&>(Advertisement::Service(farm.rt));

    // One complete visit to the panel: open it for a slot, fix the result, watch, and check that
    // it closed and that the game runs again. Without a slot it sends a plain number, so the panel
    // has no quest to name or replace.
    auto watchWith = [&](QuestItem* slot, ShowResult result) {
        CallbackSystemHandler::Instance()->PostEvent(
            EventID::OnOpenQuestAdUI, slot ? Payload(nf::Handle<QuestItem>(slot)) : Payload(3));
        EXPECT_TRUE(adPanel->activeSelf());
        EXPECT_EQ(farm.rt.time().timeScale(), 0.0f) << "the quest-ad panel pauses the game";
        // Has to come before WatchVideo, since it sets the result of the next video to be shown.
        service.ForceNextResult(result);
        ad.WatchVideo();
        farm.day(2); // the end of the video is told at the end of the frame
        EXPECT_FALSE(adPanel->activeSelf()) << "closed at once, whatever the result";
        EXPECT_EQ(farm.rt.time().timeScale(), 1.0f);
        EXPECT_FALSE(farm.controller().IsOpenUIPanel());
    };
    watchWith(log.slot(1), ShowResult::Skipped);
    EXPECT_NE(textOf(ad.messageText).find("\"Collect 10 eggs\""), std::string::npos) << "it names the quest";
    EXPECT_EQ(heldIds(), (std::vector<int32_t>{1, 2, 3})) << "a skipped video replaces nothing";
    EXPECT_EQ(events.count(EventID::OnCloseQuestAdUI), 1);
    EXPECT_EQ(events.count(EventID::PlayBackGroundMusic), 1);
    farm.day(60);
    watchWith(log.slot(1), ShowResult::Failed);
    EXPECT_EQ(heldIds(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(events.count(EventID::OnCloseQuestAdUI), 2);
    farm.day(60);
    watchWith(nullptr, ShowResult::Finished);
    // The finished video is announced even without a slot, so the event count rises to 1 while the
    // quests stay. The skipped and the failed video posted nothing.
    EXPECT_EQ(events.count(EventID::OnWatchQuestAdVideo), 1);
    EXPECT_EQ(heldIds(), (std::vector<int32_t>{1, 2, 3})) << "no slot, nothing to replace";
    farm.day(60);
    watchWith(log.slot(1), ShowResult::Finished);
    EXPECT_EQ(events.count(EventID::OnWatchQuestAdVideo), 2);
    EXPECT_EQ(events.count(EventID::OnCloseQuestAdUI), 4);
    // Four videos were started: skipped, failed, finished without a slot and finished with one.
    // The panel's close event was counted for the same four.
    EXPECT_EQ(events.count(EventID::StopBackGroundMusic), 4) << "the music stops for each video that starts";
    const auto held = heldIds();
    EXPECT_EQ(held.size(), 3u);
    EXPECT_EQ(std::count(held.begin(), held.end(), 1), 0) << "the egg quest was replaced";
    EXPECT_EQ(DataHolder::LoadPlayerCoin(), coins);
}

namespace {

// The farm's achievements panel. Opening it pauses the game and raises the flag, which keeps a
// second opening out: each opening here closes it again at once.
struct AchievementsOnFarm {
    ArchivementUI* panel = nullptr;
    // The farm is not used here, but asking for it makes sure that one exists before UIManager is
    // asked for the panel.
    explicit AchievementsOnFarm(QuestFarm&) {
        nf::Object* o = UIManager::Instance()->PanelOf(ShopName::ArchivementPanel);
        panel = o ? o->getComponent<ArchivementUI>() : nullptr;
        EXPECT_NE(panel, nullptr);
    }
    // Opening draws the slots from the store, and they keep what they show after the close, so the
    // tests read them on the hidden panel. Call it again after changing the record directly.
    void open() {
        CallbackSystemHandler::Instance()->PostEvent(EventID::OnOpenArchivementUI);
        EXPECT_TRUE(panel->object().activeSelf());
        CallbackSystemHandler::Instance()->PostEvent(EventID::OnCloseArchivementUI);
    }
    // Looks a slot up by the achievement it shows, not by its position, and gives null if none
    // shows it.
    ArchivementItem* slot(int32_t id) const {
        for (const auto& h : panel->archivementObject)
            if (auto* s = h.get() ? h.get()->getComponent<ArchivementItem>() : nullptr;
                s && s->ArchivementID == id)
                return s;
        return nullptr;
    }
};

int starsShown(const ArchivementItem& slot) {
    int n = 0;
    for (const auto& star : slot.starValue)
        n += shownObject(star.get()) ? 1 : 0;
    return n;
}

} // namespace

TEST(Achievements, OneSlotPerEntryMadeOnceAndAClaimCarriesTheSurplusOver) {
    QuestFarm farm;
    AchievementsOnFarm ui(farm);
    farm.collect(ItemType::NormalEgg, 20);
    ui.open();
    const size_t entries = size_t(DataHolder::LoadPlayerArchivementData()->Count());
    ASSERT_EQ(ui.panel->archivementObject.size(), entries);
    ASSERT_GE(entries, 5u);
    ArchivementItem* eggs = ui.slot(2); // Egg Collector: 50, then 500
    ASSERT_NE(eggs, nullptr);
    EXPECT_EQ(eggs->object().name(), "Achievement_2");
    EXPECT_EQ(textOf(eggs->archivementName), "Egg Collector");
    EXPECT_EQ(textOf(eggs->progressText), "20 / 50");
    // 20 of 50 fills the bar to 0.4.
    EXPECT_FLOAT_EQ(eggs->progressBar.get()->fillAmount(), 0.4f);
    EXPECT_FALSE(shownObject(eggs->claimBtt.get()));
    EXPECT_EQ(starsShown(*eggs), 0);
    EXPECT_EQ(textOf(eggs->rewardText), "50");

    farm.collect(ItemType::NormalEgg, 45); // 65 of 50
    ui.open();
    EXPECT_EQ(ui.panel->archivementObject.size(), entries) << "later openings refresh the same slots";
    EXPECT_EQ(eggs, ui.slot(2));
    // The record holds 20 + 45 = 65, but a claimable level is shown capped at its target. The
    // surplus stays in the record and comes out after the claim.
    EXPECT_EQ(textOf(eggs->progressText), "50 / 50");
    EXPECT_FLOAT_EQ(eggs->progressBar.get()->fillAmount(), 1.0f);
    EXPECT_TRUE(shownObject(eggs->claimBtt.get()));

    EventRecorder events{EventID::OnAddCoin, EventID::OnNoticeArchivement};
    const int32_t coins = DataHolder::LoadPlayerCoin();
    eggs->OnActiveClaimBtt();
    EXPECT_EQ(DataHolder::LoadPlayerCoin(), coins + 50) << "the reward of the level completed";
    ASSERT_NE(eggs->currencyUIEffect.get(), nullptr);
    EXPECT_TRUE(eggs->currencyUIEffect.get()->activeInHierarchy()) << "a coin effect is on its way";
    EXPECT_EQ(events.values(EventID::OnAddCoin), (std::vector<int32_t>{50}));
    EXPECT_EQ(events.count(EventID::OnNoticeArchivement), 1);
    auto entry = DataHolder::LoadPlayerArchivemenDataAtID(2);
    EXPECT_EQ(entry->level, 1);
    // The claim subtracts the target and does not reset the count: 65 - 50 = 15, which now counts
    // towards the second level's 500.
    EXPECT_EQ(entry->CurrentValue(), 15);
    EXPECT_EQ(textOf(eggs->progressText), "15 / 500");
    EXPECT_FLOAT_EQ(eggs->progressBar.get()->fillAmount(), 15.0f / 500.0f);
    EXPECT_EQ(starsShown(*eggs), 1);
    EXPECT_EQ(textOf(eggs->rewardText), "300");
    EXPECT_FALSE(shownObject(eggs->claimBtt.get()));
    // With 15 of 500 a direct call must change nothing, even though the button that would make it
    // is hidden.
    eggs->OnActiveClaimBtt();
    EXPECT_EQ(DataHolder::LoadPlayerCoin(), coins + 50) << "nothing to claim";
}

TEST(Achievements, EveryLevelClaimedShowsFiveStarsMaxAFullBarAndNoRewardOrClaim) {
    QuestFarm farm;
    AchievementsOnFarm ui(farm);
    // The achievement with fewer levels than stars, finished, and far past its last target.
    std::shared_ptr<const Archivement> shortest;
    // Chosen from the catalogue instead of by a fixed id, so the test survives changes to the
    // data. Among equally short ones the first is kept, because the comparison is strict.
    for (const auto& a : DataHolder::GetArchivementPoolData()->archivementPoolItems)
        if (!shortest || a.maxValue.size() < shortest->maxValue.size())
            shortest = DataHolder::GetArchivementDataAtID(a.archivementID);
    ASSERT_TRUE(shortest);
    // With five or more levels, five stars would follow from the level count alone and the check
    // below would prove nothing about a finished, shorter achievement.
    ASSERT_LT(shortest->maxValue.size(), 5u)
        << "the catalogue should keep one achievement shorter than five stars";
    auto entry = DataHolder::LoadPlayerArchivemenDataAtID(shortest->archivementID);
    entry->level = int32_t(shortest->maxValue.size());
    entry->SetCurrentValue(1000000);
    ui.open();
    ArchivementItem* slot = ui.slot(shortest->archivementID);
    ASSERT_NE(slot, nullptr);
    // Five stars are lit although fewer levels were claimed: a finished achievement lights them
    // all instead of one for each level.
    EXPECT_EQ(starsShown(*slot), 5);
    EXPECT_EQ(textOf(slot->progressText), "MAX");
    EXPECT_FLOAT_EQ(slot->progressBar.get()->fillAmount(), 1.0f);
    EXPECT_FALSE(shownObject(slot->claimBtt.get()));
    EXPECT_FALSE(shownObject(&slot->rewardText.get()->object()));
    EXPECT_FALSE(shownObject(&slot->rewardIcon.get()->object()));
    slot->OnActiveClaimBtt(); // nothing to claim, nothing indexed past the lists
    EXPECT_EQ(entry->level, int32_t(shortest->maxValue.size()));

    // A pooled slot drawn again for an unfinished achievement shows its reward again.
    entry->level = 0;
    ui.open();
    EXPECT_TRUE(shownObject(&slot->rewardText.get()->object()));
    // The record still holds 1000000, so at level 0 the first target is passed again and the claim
    // button comes back along with the reward.
    EXPECT_TRUE(shownObject(slot->claimBtt.get()));
    EXPECT_EQ(starsShown(*slot), 0);
}

namespace {

// Every button shown under `root` that is smaller than a thumb (96 canvas pixels a side).
std::vector<std::string> smallTargets(nf::Object& root) {
    std::vector<std::string> small;
    std::function<void(nf::Object&)> walk = [&](nf::Object& o) {
        // A hidden object ends the walk for its whole branch, so the panel must be open when this
        // is called; on a closed one the result is empty and says nothing.
        if (!o.activeInHierarchy())
            return;
        if (o.getComponent<nf::ui::Button>()) {
            // World bounds include the scale of the parents, so a panel still growing into place
            // would report its buttons too small. Run the opening animation to its end first.
            const nf::ui::Rect r = o.getComponent<nf::ui::RectTransform>()->worldBounds();
            if (r.width < 96 - 0.01f || r.height < 96 - 0.01f)
                small.push_back(o.path() + " " + std::to_string(r.width) + "x" + std::to_string(r.height));
        }
        // Goes on below a button too, so a button nested in another is measured as well.
        for (size_t i = 0; i < o.childCount(); ++i)
            walk(o.child(i));
    };
    walk(root);
    return small;
}

} // namespace

TEST(QuestPanelsLook, EveryButtonIsAThumbWideAndTheLastAchievementScrollsIntoView) {
    QuestFarm farm;
    farm.collect(ItemType::NormalEgg, 60); // a quest and an achievement to claim
    CallbackSystemHandler::Instance()->PostEvent(EventID::OnOpenQuestLog);
    farm.day(20); // the 0.2 s scale-in
    nf::Object& log = *UIManager::Instance()->PanelOf(ShopName::QuestLog);
    EXPECT_TRUE(smallTargets(log).empty()) << ::testing::PrintToString(smallTargets(log));
    // The three slots fit the list without scrolling, inside the frame.
    const nf::ui::Rect viewport =
        log.find("Frame/Content/List/Viewport")->getComponent<nf::ui::RectTransform>()->worldBounds();
    int slots = 0;
    // shown() returns its vector by value, so the list outlives the temporary LogOnFarm it came
    // from; the slots themselves belong to the panel.
    for (QuestItem* slot : LogOnFarm(farm).shown()) {
        const nf::ui::Rect r = slot->object().getComponent<nf::ui::RectTransform>()->worldBounds();
        // y is the lower edge and grows upwards, so these two checks keep the slot's bottom and
        // top inside the viewport, with half a pixel allowed for rounding.
        EXPECT_GE(r.y, viewport.y - 0.5f) << slot->object().name();
        EXPECT_LE(r.y + r.height, viewport.y + viewport.height + 0.5f) << slot->object().name();
        ++slots;
    }
    // Without this count the loop above would pass on an empty list.
    EXPECT_EQ(slots, 3);
    CallbackSystemHandler::Instance()->PostEvent(EventID::OnCloseQuestLog);

    CallbackSystemHandler::Instance()->PostEvent(EventID::OnOpenArchivementUI);
    farm.day(20);
    nf::Object& panel = *UIManager::Instance()->PanelOf(ShopName::ArchivementPanel);
    EXPECT_TRUE(smallTargets(panel).empty()) << ::testing::PrintToString(smallTargets(panel));
    auto* list = panel.find("Frame/Content/List")->getComponent<nf::ui::ScrollView>();
    const nf::ui::Rect view =
        panel.find("Frame/Content/List/Viewport")->getComponent<nf::ui::RectTransform>()->worldBounds();
    const auto& made = panel.getComponent<ArchivementUI>()->archivementObject;
    ASSERT_FALSE(made.empty());
    nf::Object* last = made.back().get();
    EXPECT_LT(last->getComponent<nf::ui::RectTransform>()->worldBounds().y, view.y)
        << "below the fold at first";
    list->setNormalizedPosition({0, 0}); // dragged to the bottom
    // No frame runs between the scroll and the next reading, so the layout is done by hand;
    // otherwise the bounds could still be those from before the scroll.
    farm.rt.system<nf::ui::UiSystem>().layout();
    EXPECT_GE(last->getComponent<nf::ui::RectTransform>()->worldBounds().y, view.y - 0.5f);
}

// An achievement ready to claim is brought into view when the panel opens, however far down the
// list it is; with none ready the list opens at its top.
TEST(QuestPanelsLook, TheFirstAchievementReadyToClaimIsScrolledIntoViewOnOpening) {
    QuestFarm farm;
    nf::Object& panel = *UIManager::Instance()->PanelOf(ShopName::ArchivementPanel);
    // True only if the slot fits into the viewport from bottom to top, within half a pixel; a slot
    // cut off at an edge does not count. The viewport is measured on each call, as the panel may
    // have moved or scaled since.
    const auto inView = [&](const nf::Object& slot) {
        const nf::ui::Rect view =
            panel.find("Frame/Content/List/Viewport")->getComponent<nf::ui::RectTransform>()->worldBounds();
        const nf::ui::Rect r = slot.getComponent<nf::ui::RectTransform>()->worldBounds();
        return r.y >= view.y - 0.5f && r.y + r.height <= view.y + view.height + 0.5f;
    };
    const auto open = [&] {
        CallbackSystemHandler::Instance()->PostEvent(EventID::OnOpenArchivementUI);
        farm.day(20); // the 0.2 s scale-in
    };
    open();
    // A reference to the panel's own list. It still serves after the second opening, because later
    // openings refresh the same slots.
    const auto& made = panel.getComponent<ArchivementUI>()->archivementObject;
    ASSERT_GE(made.size(), 5u);
    EXPECT_TRUE(inView(*made.front().get())) << "nothing to claim: the list opens at its top";
    EXPECT_FALSE(inView(*made.back().get()));
    CallbackSystemHandler::Instance()->PostEvent(EventID::OnCloseArchivementUI);

    // The last achievement reaches its first target while the panel is closed.
    const int32_t lastId = made.back().get()->getComponent<ArchivementItem>()->ArchivementID;
    auto record = DataHolder::GetArchivementDataAtID(lastId);
    ASSERT_NE(record, nullptr);
    // Adds exactly the first target, which is enough: a level is claimable once its target is
    // reached, not only when it is passed.
    DataHolder::AddPlayerArchivementValue(*record, record->maxValue[0]);
    open();
    // Nothing scrolls the list in this test, so the slot that was out of view after the first
    // opening can only have been brought in by the second.
    EXPECT_TRUE(inView(*made.back().get())) << "the claimable achievement is in view";
    EXPECT_TRUE(shownObject(made.back().get()->getComponent<ArchivementItem>()->claimBtt.get()));
}

#else

// Stands in for the panel tests, so that a build without the package reports a skipped test with
// its reason instead of silently running none.
TEST(QuestPanels, NeedTheContentPackage) {
    GTEST_SKIP() << "built without the content package (NIGHTFOLD_PACKAGE): the quest scenarios need it";
}

#endif
