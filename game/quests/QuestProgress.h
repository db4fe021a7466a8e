#pragma once
// QuestProgress: the rules of quest and achievement progress above the store — reporting what the
// player did, the badge tests, claiming a quest or an achievement level, and replacing a quest.
// The quest log and the achievements panel call these; the store itself counts and posts nothing.
// Like the rest of the game they change progress through DataHolder and post on the event bus.
//
// Reporting: each counted action (an egg collected, an animal bought, a beast driven off, ...) is a
// pair of ObjectType and ActionType with an amount. Report() adds it to every held quest of the pair
// and to the first achievement of the pair, then posts OnNoticeArchivement and OnNoticeQuest so the
// HUD badges refresh.
//
// Claiming: a quest is claimable once its progress reaches its target; the claim takes the target
// off the progress, pays the reward and posts what the quest log listens for. An achievement level
// is claimable once the progress reaches the target of the level being worked on; the claim takes
// that target off (any surplus carries over), raises the level and pays that level's reward. An
// achievement whose levels are all claimed has no target: it is not claimable and shows no badge.

#include "game/content/CatalogueRecords.h"
#include "game/data/List.h"
#include "game/data/PlayerRecords.h"
#include "game/services/CallbackSystemHandler.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace nf {
class Random;
}

namespace nightfold {

class QuestProgress {
public:
    QuestProgress() = delete;

    using QuestList = std::vector<std::shared_ptr<const Quest>>;

    // ---- reporting
    // Counts the pair into the held quests and the first matching achievement, then posts the two
    // notice events.
    static void Report(ObjectType objectType, ActionType actionType, int32_t amount);
    // What a collected item counts toward: Eggs, Milks or Wools; none for coins, diamonds and the rest.
    static std::optional<ObjectType> CollectedObject(ItemType item);
    // How much a collected item counts (and adds to the stock): an easter egg, a milk box and golden
    // wool are worth 10 per unit.
    static int32_t CollectedAmount(ItemType item, int32_t value);

    // ---- quests
    static bool IsQuestClaimable(const PlayerQuestData& entry, const Quest& quest);
    // The quest button's badge: some entry is active and has reached its quest's target.
    static bool HasClaimableQuest();
    // Pays the quest's reward: its progress falls by the target, the reward goes to diamonds or coins
    // (OnAddDiamond / OnAddCoin with the amount), then OnClaimQuestReward with `row` and OnNoticeQuest.
    // False, and nothing changes, when the player holds no entry of it or it is not claimable.
    static bool ClaimQuestReward(const Quest& quest, const Payload& row);
    // Whether some entry of `held` is of a quest with the same (object, action) pair as `quest`.
    static bool SharesPairWithHeld(const Quest& quest, const List<PlayerQuestData>& held);
    // The quests offered on `day` whose (object, action) pair no held quest has, in catalogue order.
    static QuestList ReplacementCandidates(int32_t day);
    // Replaces the held quest `old` by one of `candidates` drawn uniformly and returns it: the new
    // quest is held from 0 and the old entry goes. With no candidate the player keeps the old quest,
    // the reason is logged and none is returned.
    static std::shared_ptr<const Quest> ReplaceQuest(const Quest& old, const QuestList& candidates,
                                                     nf::Random& random);
    // The same with the candidates of `day`.
    static std::shared_ptr<const Quest> ReplaceQuest(const Quest& old, int32_t day, nf::Random& random);

    // ---- achievements
    // The target of the level being worked on; none once every level is claimed.
    static std::optional<int32_t> CurrentTarget(const PlayerArchivementData& entry,
                                                const Archivement& archivement);
    // The reward of the level being worked on; none once every level is claimed.
    static std::optional<int32_t> CurrentReward(const PlayerArchivementData& entry,
                                                const Archivement& archivement);
    static bool IsArchivementClaimable(const PlayerArchivementData& entry, const Archivement& archivement);
    // The achievements button's badge: some entry has reached the target of its current level.
    static bool HasClaimableArchivement();
    // Claims the current level: the target comes off the progress, the level rises by one, the level's
    // reward goes to diamonds or coins (OnAddDiamond / OnAddCoin with the amount), then
    // OnNoticeArchivement. False, and nothing changes, when it is not claimable.
    static bool ClaimArchivementLevel(const Archivement& archivement);
};

} // namespace nightfold
