#pragma once
// DataHolderPlayer: the player side of the static store. It owns the three live records (progress,
// log-out time, tutorial step), loads them from the save files, creates a new player, saves, and
// deletes everything; it is also where quest and achievement progress is counted and read.
// DataHolder derives from it, so game code calls DataHolder::AddPlayerCoin(...) and so on.
//
// The store is passive: no operation here posts an event or counts progress on its own. Whoever
// calls an Add... operation announces it on the event bus and reports the action for quests and
// achievements (game/quests/QuestProgress.h has the reporting and claiming rules).
//
// Only LoadNewDataPlayer, SaveDataPlayer, SavePlayerTutorialIndex, SavePlayerLogoutTime and the two
// plain writers SaveFileTutorialData and SaveFileLogoutTime write a file; DeleteAllData deletes.
//
// Counters are 32-bit and unbounded in the sense of the game: negative amounts are added like any
// other (spending code checks affordability first). A sum past the 32-bit range stops at the limit
// rather than wrapping into the opposite sign.
//
// Lookups by id return none (an empty pointer) when nothing matches, and the operations on one
// entry by id then do nothing.

#include "game/content/CatalogueRecords.h"
#include "game/data/OfflineTime.h"
#include "game/data/PlayerData.h"
#include "game/data/TutorialData.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nightfold {

// The store's arithmetic on 32-bit counters, in one place so every operation rounds the same way.
namespace store_arithmetic {

// a + b; a sum past the 32-bit range stops at the limit instead of wrapping into the other sign.
inline int32_t add(int32_t a, int32_t b) {
    const int64_t sum = int64_t(a) + int64_t(b);
    if (sum > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(sum);
}

// a × b, stopping at the 32-bit limits as add does: a sale of a huge stock at a high rate, or a
// high price times a factor, never wraps into the other sign.
inline int32_t product(int32_t a, int32_t b) {
    const int64_t p = int64_t(a) * int64_t(b);
    if (p > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (p < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(p);
}

// The single-precision sum of a stored whole number and c, truncated toward zero: 10 + 4.8 is 14,
// 10 - 4.8 is 5. A sum outside the 32-bit range stops at the limit; a sum that is not a number
// leaves the stored value.
inline int32_t truncatedSum(int32_t stored, float c) {
    const float sum = float(stored) + c;
    if (std::isnan(sum))
        return stored;
    if (sum >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (sum <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return int32_t(sum); // conversion truncates toward zero
}

} // namespace store_arithmetic

namespace store_lists {
// The first entry of a saved list that `pred` accepts; none when the list is missing or has none.
template <class T, class Pred> std::shared_ptr<T> firstEntry(const PlayerData::ListPtr<T>& list, Pred pred) {
    if (!list)
        return nullptr;
    for (const auto& entry : *list)
        if (entry && pred(*entry))
            return entry;
    return nullptr;
}
} // namespace store_lists

class DataHolderPlayer {
public:
    DataHolderPlayer() = delete;

    template <class T> using ListPtr = PlayerData::ListPtr<T>;
    using QuestList = std::vector<std::shared_ptr<const Quest>>;

    // ---- the live records (empty until the first load)
    static inline std::shared_ptr<PlayerData> playerData = std::make_shared<PlayerData>();
    static inline std::shared_ptr<OfflineTime> offlineTime = std::make_shared<OfflineTime>();
    static inline std::shared_ptr<TutorialData> tutorialData = std::make_shared<TutorialData>();

    // ---- whole state
    // Reads the log-out time file and the tutorial file when present, then the progress file, or
    // creates (and writes) a new player when there is no progress file.
    static void LoadPlayerData();
    // The new player, in order: 50 coins, day 1, 5 diamonds, no stock, three starter animals
    // (catalogue id 0), house level 1, one entry per achievement, up to three quests of day 1, one
    // price per catalogue animal, tutorial step 0 written, then the progress file written.
    static void LoadNewDataPlayer();
    // Writes the live progress record. False (and logged) when the file could not be written.
    static bool SaveDataPlayer();
    static std::shared_ptr<PlayerData> GetPlayerData() { return playerData; }
    // Deletes the progress, tutorial and log-out files, then clears the whole settings store. The
    // live records stay as they are until the next load.
    static void DeleteAllData();

    // ---- stock and progress counters
    static void AddPlayerCoin(int32_t c);
    static int32_t LoadPlayerCoin() { return playerData->coin; }
    static void AddPlayerDiamond(int32_t d);
    static int32_t LoadPlayerDiamond() { return playerData->diamond; }
    static void AddPlayerEgg(int32_t e);
    static int32_t LoadPlayerEgg() { return playerData->egg; }
    static void AddPlayerWool(int32_t w);
    static int32_t LoadPlayerWool() { return playerData->wool; }
    static void AddPlayerMilk(int32_t m);
    static int32_t LoadPlayerMilk() { return playerData->milk; }
    static void AddPlayerDayCounting(int32_t d);
    static int32_t LoadPlayerDayCounting() { return playerData->dayCounting; }
    static void UpgradeHouseLevel(int32_t i);
    static int32_t LoadPlayerHouseLevel() { return playerData->houseLevel; }

    // ---- animals on the farm
    // Appends `count` entries of the catalogue animal's id (none for a count of 0 or less).
    static void AddPlayerAnimal(const Animal& animal, int count);
    // The live list itself: the save routine clears and refills it from the farm.
    static ListPtr<PlayerAnimal> LoadPlayerAnimal() { return playerData->animalList; }

    // ---- pets
    // A bought pet: level 1, the catalogue price as the base of its level-up cost.
    static void AddPlayerPet(const Pet& pet);
    static ListPtr<PlayerPetData> LoadPlayerPetData() { return playerData->petList; }
    static std::shared_ptr<PlayerPetData> LoadPlayerPetDataAtID(int32_t id);
    // Level + c through the setter (capped at 100).
    static void AddLevelPlayerPet(int32_t id, int32_t c);
    // The single-precision sum of the stored value and c, truncated toward zero.
    static void AddDamagePlayerPet(int32_t id, float c);
    static void AddPricePlayerPet(int32_t id, float c);

    // ---- caught animals
    static void AddPlayerAnimalCatched(const Animal& animal);
    static ListPtr<PlayerCatchedAnimal> LoadPlayerAnimalCatched() { return playerData->animalCatchedList; }
    static std::shared_ptr<PlayerCatchedAnimal> LoadPlayerCatchedAnimalAtID(int32_t id);

    // ---- animal prices
    // One price entry per catalogue animal, in catalogue order, at the catalogue price.
    static void AddPlayerAnimalPriceData();
    static std::shared_ptr<PlayerAnimalPriceData> LoadPlayerAnimalPriceDataAtID(int32_t id);
    // The single-precision sum of the current price and c, truncated toward zero, through the
    // setter (never below the catalogue price).
    static void AddPlayerAnimalNewPrice(int32_t id, float c);

    // ---- tutorial progress
    // Sets the step and writes the tutorial file at once.
    static void SavePlayerTutorialIndex(int32_t c);
    static int32_t LoadPlayerTutorialIndex() { return tutorialData->tutorialIndex; }
    static std::shared_ptr<TutorialData> GetTutorialData() { return tutorialData; }
    static bool SaveFileTutorialData();
    static void LoadFileTutorialData();

    // ---- log-out time
    // Sets the time text and writes the log-out file at once.
    static void SavePlayerLogoutTime(const std::string& c);
    static std::optional<std::string> LoadPlayerLogOutTime() { return offlineTime->savetime; }
    static std::shared_ptr<OfflineTime> GetOfflineTime() { return offlineTime; }
    static bool SaveFileLogoutTime();
    static void LoadFileLogoutTime();

    // ---- quest and achievement progress
    // Adds c to the player's entry of every catalogue quest of that pair (clamped to 0 ... target).
    static void AddPlayerQuestValueAtType(ObjectType objectType, ActionType actionType, int32_t c);
    // Adds c to the player's entry of the first catalogue achievement of that pair (floored at 0).
    static void AddPlayerArchivementValueAtType(ObjectType objectType, ActionType actionType, int32_t c);
    static void AddPlayerQuestValue(const Quest& quest, int32_t c);
    static void AddPlayerArchivementValue(const Archivement& archivement, int32_t c);
    // One entry (level 0, progress 0) for every catalogue achievement the player has none of.
    static ListPtr<PlayerArchivementData> LoadNewPlayerArchivementData();
    // With fewer than three quests held: the first three (at most) quests of the current day.
    static ListPtr<PlayerQuestData> LoadNewPlayerQuestData();
    // The catalogue quests offered on that day (minDaySpawn <= day < maxDaySpawn), in order.
    static QuestList GetActiveQuestListOnCurrentDay(int32_t dayCount);
    // Drops every entry past the third and every entry that is not active; the catalogue quests of
    // the entries that remain.
    static QuestList LoadPlayerActiveQuest();
    static void AddNewPlayerQuest(const Quest& quest);
    static ListPtr<PlayerQuestData> LoadPlayerQuestData() { return playerData->questList; }
    static std::shared_ptr<PlayerQuestData> LoadPlayerQuestDataAtID(int32_t id);
    static ListPtr<PlayerArchivementData> LoadPlayerArchivementData() { return playerData->archivementList; }
    static std::shared_ptr<PlayerArchivementData> LoadPlayerArchivemenDataAtID(int32_t id);
    static std::shared_ptr<PlayerArchivementData> LoadPlayerArchivementDataAtType(ObjectType objectType,
                                                                                  ActionType actionType);

    // The records clamp against two catalogue values (a quest's target, an animal's base price); this
    // points their lookups at the catalogue. Done once, before the first load; safe to repeat.
    static void InstallCatalogueLookups();
};

} // namespace nightfold
