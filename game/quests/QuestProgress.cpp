/*
 * Turns reported actions into stored progress and stored progress into rewards. It holds no state
 * of its own: progress is read and changed through DataHolder, and listeners are told by events.
 * The badge tests and the claims share the same claimable tests, so both agree on when a target is
 * reached. In reports and claims the stored numbers change before the matching event goes out, so
 * a listener that reads the store finds the new values. Replacing a quest takes two steps,
 * filtering the day's offers against the held quests and then drawing one.
 */
#include "game/quests/QuestProgress.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/DataHolder.h"

#include <algorithm>
#include <limits>

namespace nightfold {

namespace {

// An easter egg, a milk box and golden wool are worth ten of their product.
constexpr int32_t kBoxedProductWorth = 10;

void post(EventID eventId, const Payload& payload = Payload{}) {
    CallbackSystemExtension::PostEvent(nullptr, eventId, payload);
}

// A currency other than Diamond is paid in coins. The event carries the amount added, not the new
// balance.
void payReward(CurrencyType currency, int32_t amount) {
    if (currency == CurrencyType::Diamond) {
        DataHolder::AddPlayerDiamond(amount);
        post(EventID::OnAddDiamond, Payload(amount));
    } else {
        DataHolder::AddPlayerCoin(amount);
        post(EventID::OnAddCoin, Payload(amount));
    }
}

// Both halves must match: a held quest for the same object but another action does not block an
// offer.
bool samePair(const Quest& a, const Quest& b) {
    return a.objectType == b.objectType && a.actionType == b.actionType;
}

} // namespace

// ---- reporting

void QuestProgress::Report(ObjectType objectType, ActionType actionType, int32_t amount) {
    // Both counters rise before either notice is posted, so a badge test run by a listener sees
    // quests and achievements equally up to date.
    DataHolder::AddPlayerQuestValueAtType(objectType, actionType, amount);
    DataHolder::AddPlayerArchivementValueAtType(objectType, actionType, amount);
    post(EventID::OnNoticeArchivement);
    post(EventID::OnNoticeQuest);
}

std::optional<ObjectType> QuestProgress::CollectedObject(ItemType item) {
    switch (item) {
    case ItemType::NormalEgg:
    case ItemType::EasterEgg:
        return ObjectType::Eggs;
    case ItemType::Milk:
    case ItemType::Milkbox:
        return ObjectType::Milks;
    case ItemType::Wool:
    case ItemType::GoldenWool:
        return ObjectType::Wools;
    default:
        return std::nullopt;
    }
}

// Three easter eggs count as 30, while three normal eggs stay 3. The product is formed in 64 bits
// because 300,000,000 milk boxes would give 3,000,000,000, beyond int32_t; the clamp turns that
// into 2,147,483,647 instead of a wrapped value.
int32_t QuestProgress::CollectedAmount(ItemType item, int32_t value) {
    const bool boxed =
        item == ItemType::EasterEgg || item == ItemType::Milkbox || item == ItemType::GoldenWool;
    if (!boxed)
        return value;
    const int64_t worth = int64_t(value) * kBoxedProductWorth;
    return int32_t(
        std::clamp<int64_t>(worth, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// ---- quests

bool QuestProgress::IsQuestClaimable(const PlayerQuestData& entry, const Quest& quest) {
    return entry.QuestID() == quest.questId && entry.CurrentValue() >= quest.questValue;
}

bool QuestProgress::HasClaimableQuest() {
    for (const auto& entry : *DataHolder::LoadPlayerQuestData()) {
        if (entry->activeType != ActiveType::Actived)
            continue;
        // An entry whose quest is not found in the catalogue has no target to compare with, so it
        // lights no badge.
        if (auto quest = DataHolder::GetQuestDataAtID(entry->QuestID());
            quest && IsQuestClaimable(*entry, *quest))
            return true;
    }
    return false;
}

bool QuestProgress::ClaimQuestReward(const Quest& quest, const Payload& row) {
    auto entry = DataHolder::LoadPlayerQuestDataAtID(quest.questId);
    if (!entry || !IsQuestClaimable(*entry, quest))
        return false;
    // Subtracting the target instead of clearing the progress keeps the surplus: 7 counted toward
    // a target of 5 leaves 2.
    DataHolder::AddPlayerQuestValue(quest, -quest.questValue);
    payReward(quest.currencyType, quest.rewardValue);
    post(EventID::OnClaimQuestReward, row);
    post(EventID::OnNoticeQuest);
    return true;
}

// A held entry whose quest is not found in the catalogue has no known pair and so blocks nothing.
bool QuestProgress::SharesPairWithHeld(const Quest& quest, const List<PlayerQuestData>& held) {
    for (const auto& entry : held)
        if (auto heldQuest = DataHolder::GetQuestDataAtID(entry->QuestID());
            heldQuest && samePair(*heldQuest, quest))
            return true;
    return false;
}

QuestProgress::QuestList QuestProgress::ReplacementCandidates(int32_t day) {
    // Every held entry counts, the quest about to be replaced included, so a replacement never
    // brings back the pair it replaces.
    const auto held = DataHolder::LoadPlayerQuestData();
    QuestList candidates;
    for (auto& offered : DataHolder::GetActiveQuestListOnCurrentDay(day))
        if (!SharesPairWithHeld(*offered, *held))
            candidates.push_back(std::move(offered));
    return candidates;
}

std::shared_ptr<const Quest> QuestProgress::ReplaceQuest(const Quest& old, const QuestList& candidates,
                                                         nf::Random& random) {
    // The empty case must leave before the draw, since there would be no valid index to pick.
    if (candidates.empty()) {
        nf::log::info(
            "quest ", old.questId, " \"", old.questName,
            "\" stays: no quest offered today has an (object, action) pair the player does not hold");
        return nullptr;
    }
    // The index relies on range() excluding its upper bound: three candidates must give 0, 1 or 2.
    auto chosen = candidates[size_t(random.range(0, int(candidates.size())))];
    // The new quest is added whether or not the old one is still held; a missing old entry just
    // leaves nothing to remove.
    DataHolder::AddNewPlayerQuest(*chosen);
    if (auto entry = DataHolder::LoadPlayerQuestDataAtID(old.questId))
        DataHolder::GetPlayerData()->RemovePlayerQuestData(*entry);
    return chosen;
}

std::shared_ptr<const Quest> QuestProgress::ReplaceQuest(const Quest& old, int32_t day, nf::Random& random) {
    return ReplaceQuest(old, ReplacementCandidates(day), random);
}

// ---- achievements

std::optional<int32_t> QuestProgress::CurrentTarget(const PlayerArchivementData& entry,
                                                    const Archivement& archivement) {
    // The level doubles as the index of the target being worked on. With three targets, levels 0
    // to 2 give a target and level 3 means that all are claimed; a negative level gives none.
    if (entry.level < 0 || size_t(entry.level) >= archivement.maxValue.size())
        return std::nullopt;
    return archivement.maxValue[size_t(entry.level)];
}

std::optional<int32_t> QuestProgress::CurrentReward(const PlayerArchivementData& entry,
                                                    const Archivement& archivement) {
    if (entry.level < 0 || size_t(entry.level) >= archivement.rewardValue.size())
        return std::nullopt;
    return archivement.rewardValue[size_t(entry.level)];
}

bool QuestProgress::IsArchivementClaimable(const PlayerArchivementData& entry,
                                           const Archivement& archivement) {
    const auto target = CurrentTarget(entry, archivement);
    // A level needs an entry in both lists, so a target without a reward cannot be claimed.
    // ClaimArchivementLevel depends on this when it dereferences both optionals unchecked.
    return target && CurrentReward(entry, archivement) && entry.CurrentValue() >= *target;
}

bool QuestProgress::HasClaimableArchivement() {
    for (const auto& entry : *DataHolder::LoadPlayerArchivementData())
        if (auto archivement = DataHolder::GetArchivementDataAtID(entry->ArchivementID());
            archivement && IsArchivementClaimable(*entry, *archivement))
            return true;
    return false;
}

bool QuestProgress::ClaimArchivementLevel(const Archivement& archivement) {
    auto entry = DataHolder::LoadPlayerArchivemenDataAtID(archivement.archivementID);
    if (!entry || !IsArchivementClaimable(*entry, archivement))
        return false;
    // Target and reward are read before the level rises, because both are looked up by level and
    // would otherwise be those of the next one. With targets 10 and 50 and a progress of 12 at
    // level 0, the claim leaves 2 counting toward 50 at level 1.
    const int32_t target = *CurrentTarget(*entry, archivement);
    const int32_t reward = *CurrentReward(*entry, archivement);
    DataHolder::AddPlayerArchivementValue(archivement, -target);
    entry->level += 1;
    payReward(archivement.currencyType, reward);
    post(EventID::OnNoticeArchivement);
    return true;
}

} // namespace nightfold
