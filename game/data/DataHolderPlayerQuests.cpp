// DataHolderPlayer: quest and achievement progress — counting by (object, action) pair, the new
// player's entries, and reading and pruning the held quests.

#include "game/data/DataHolder.h"
#include "game/data/DataHolderPlayer.h"

namespace nightfold {

namespace {

// A player holds this many quests at a time.
constexpr int32_t kHeldQuests = 3;

using store_lists::firstEntry;

void addToQuest(PlayerQuestData& entry, int32_t c) {
    entry.SetCurrentValue(store_arithmetic::add(entry.CurrentValue(), c));
}

void addToArchivement(PlayerArchivementData& entry, int32_t c) {
    entry.SetCurrentValue(store_arithmetic::add(entry.CurrentValue(), c));
}

} // namespace

// ---- counting

void DataHolderPlayer::AddPlayerQuestValueAtType(ObjectType objectType, ActionType actionType, int32_t c) {
    auto quests = DataHolder::GetQuestLogPoolData();
    if (!quests)
        return;
    for (const Quest& quest : quests->questPoolItems) {
        if (quest.objectType != objectType || quest.actionType != actionType)
            continue;
        if (auto entry = playerData->GetPlayerQuestAtID(quest))
            addToQuest(*entry, c);
    }
}

void DataHolderPlayer::AddPlayerArchivementValueAtType(ObjectType objectType, ActionType actionType,
                                                       int32_t c) {
    if (auto archivement = DataHolder::GetArchivementDataAtType(objectType, actionType))
        AddPlayerArchivementValue(*archivement, c);
}

void DataHolderPlayer::AddPlayerQuestValue(const Quest& quest, int32_t c) {
    if (auto entry = playerData->GetPlayerQuestAtID(quest))
        addToQuest(*entry, c);
}

void DataHolderPlayer::AddPlayerArchivementValue(const Archivement& archivement, int32_t c) {
    if (auto entry = LoadPlayerArchivemenDataAtID(archivement.archivementID))
        addToArchivement(*entry, c);
}

// ---- a new player's entries

DataHolderPlayer::ListPtr<PlayerArchivementData> DataHolderPlayer::LoadNewPlayerArchivementData() {
    if (auto archivements = DataHolder::GetArchivementPoolData())
        for (const Archivement& archivement : archivements->archivementPoolItems)
            if (!LoadPlayerArchivemenDataAtID(archivement.archivementID))
                playerData->AddNewPlayerArchivementData(
                    std::make_shared<PlayerArchivementData>(archivement.archivementID, 0, 0));
    return playerData->archivementList;
}

DataHolderPlayer::ListPtr<PlayerQuestData> DataHolderPlayer::LoadNewPlayerQuestData() {
    if (playerData->questList->Count() >= kHeldQuests)
        return playerData->questList;
    const QuestList offered = GetActiveQuestListOnCurrentDay(playerData->dayCounting);
    for (size_t i = 0; i < offered.size() && i < size_t(kHeldQuests); ++i)
        playerData->AddNewPlayerQuestData(
            std::make_shared<PlayerQuestData>(offered[i]->questId, 0, ActiveType::Actived));
    return playerData->questList;
}

// ---- reading the quests

DataHolderPlayer::QuestList DataHolderPlayer::GetActiveQuestListOnCurrentDay(int32_t dayCount) {
    QuestList offered;
    auto quests = DataHolder::GetQuestLogPoolData();
    if (!quests)
        return offered;
    for (const Quest& quest : quests->questPoolItems)
        if (quest.minDaySpawn <= dayCount && dayCount < quest.maxDaySpawn)
            offered.push_back(std::shared_ptr<const Quest>(quests, &quest));
    return offered;
}

DataHolderPlayer::QuestList DataHolderPlayer::LoadPlayerActiveQuest() {
    // Walk the entries; one past the held three, or one no longer active, goes (with every entry of
    // its id), and the walk looks again at the entry that moved into its place.
    int32_t position = 0;
    while (position < playerData->questList->Count()) {
        const auto entry = (*playerData->questList)[position];
        if (position >= kHeldQuests || entry->activeType != ActiveType::Actived) {
            playerData->RemovePlayerQuestData(*entry);
            continue;
        }
        ++position;
    }
    // The quests of the entries that stayed. Read after the walk: a removal by id can also take an
    // entry the walk had already passed. An entry whose quest left the catalogue shows nothing.
    QuestList shown;
    for (const auto& entry : *playerData->questList)
        if (auto quest = DataHolder::GetQuestDataAtID(entry->QuestID()))
            shown.push_back(std::move(quest));
    return shown;
}

void DataHolderPlayer::AddNewPlayerQuest(const Quest& quest) {
    playerData->AddNewPlayerQuestData(
        std::make_shared<PlayerQuestData>(quest.questId, 0, ActiveType::Actived));
}

std::shared_ptr<PlayerQuestData> DataHolderPlayer::LoadPlayerQuestDataAtID(int32_t id) {
    return firstEntry(playerData->questList, [id](const PlayerQuestData& q) { return q.QuestID() == id; });
}

std::shared_ptr<PlayerArchivementData> DataHolderPlayer::LoadPlayerArchivemenDataAtID(int32_t id) {
    return firstEntry(playerData->archivementList,
                      [id](const PlayerArchivementData& a) { return a.ArchivementID() == id; });
}

std::shared_ptr<PlayerArchivementData>
DataHolderPlayer::LoadPlayerArchivementDataAtType(ObjectType objectType, ActionType actionType) {
    if (auto archivement = DataHolder::GetArchivementDataAtType(objectType, actionType))
        return LoadPlayerArchivemenDataAtID(archivement->archivementID);
    return nullptr;
}

} // namespace nightfold
