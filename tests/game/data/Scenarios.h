/*
 * Builds save records in memory and tells how two such records differ. Each builder returns a
 * fresh record, which recordScenarios wraps in an AnySave; compare then takes the branch for the
 * record type and returns text for the first difference, or an empty string. Lists are compared
 * with their capacity and change counter, so the number and order of Add and Remove calls in a
 * builder are part of the result, not just the final contents. No builder calls
 * installCatalogueDouble, so a test that depends on its numbers has to call it itself.
 */
#pragma once
// The save scenarios of the Mono peer (tests/nrbf/mono/Peer.cs), built step for step the same way,
// and the catalogue double both sides use: quest target = 10 × id, animal price = 100 × id.

#include "game/data/PlayerDataCatalogue.h"
#include "game/data/SaveFormat.h"

#include <functional>
#include <map>
#include <string>

namespace nftest {

using namespace nightfold;

// Both lookups answer for every id and never return an empty optional, so an id that the catalogue
// does not know cannot be tested with this double.
inline void installCatalogueDouble() {
    PlayerDataCatalogue::Install({[](int32_t id) { return std::optional<int32_t>(10 * id); },
                                  [](int32_t id) { return std::optional<int32_t>(100 * id); }});
}

// Also the base of atCapacity, questAboveTarget and operations, so a change here changes those
// records too. largePlayer and emptyLists start from the bare constructor instead.
inline std::shared_ptr<PlayerData> newPlayer() {
    auto p = std::make_shared<PlayerData>();
    p->houseLevel = 1;
    p->dayCounting = 1;
    return p;
}

inline std::shared_ptr<PlayerData> largePlayer() {
    auto p = std::make_shared<PlayerData>();
    p->coin = 1234567;
    p->diamond = 890;
    p->egg = 4321;
    p->wool = 765;
    p->milk = 99;
    p->houseLevel = 37;
    p->dayCounting = 212;
    for (int i = 0; i < 1000; ++i)
        p->animalList->Add(std::make_shared<PlayerAnimal>(1 + i % 12));
    // 7 and 12 share no factor, so the ids run through all twelve values out of order: 1, 8, 3,
    // 10, 5, 12, 7, 2, 9, 4, 11, 6, then again from 1.
    for (int i = 0; i < 500; ++i)
        p->animalCatchedList->Add(std::make_shared<PlayerCatchedAnimal>(1 + (i * 7) % 12));
    // i % 3 gives 1, 2, 0, so the three quests have three different active types.
    for (int i = 1; i <= 3; ++i)
        p->questList->Add(std::make_shared<PlayerQuestData>(i, 3 * i, static_cast<ActiveType>(i % 3)));
    for (int i = 1; i <= 20; ++i)
        p->archivementList->Add(std::make_shared<PlayerArchivementData>(i, i % 5, 17 * i));
    for (int i = 1; i <= 11; ++i)
        p->animalPriceData->Add(std::make_shared<PlayerAnimalPriceData>(i, i % 2 == 0, 150 * i));
    for (int i = 1; i <= 3; ++i)
        p->petList->Add(std::make_shared<PlayerPetData>(i, 500 * i, 3 + i, i != 2, 10 * i));
    return p;
}

inline std::shared_ptr<PlayerData> emptyLists() {
    auto p = std::make_shared<PlayerData>();
    p->coin = -5;
    p->diamond = 2147483647;
    // The lowest int32 is written as a subtraction because 2147483648 does not fit an int, so
    // negating that literal would not be an int expression.
    p->egg = -2147483647 - 1;
    return p;
}

// With .NET's list growth, 4 on the first Add and then doubling, 4 animals, 8 caught animals and 3
// + 1 quests fill their lists exactly. One more Add would double the capacity, one fewer would
// leave a free slot.
inline std::shared_ptr<PlayerData> atCapacity() {
    auto p = newPlayer();
    for (int i = 0; i < 4; ++i)
        p->animalList->Add(std::make_shared<PlayerAnimal>(i + 1));
    for (int i = 0; i < 8; ++i)
        p->animalCatchedList->Add(std::make_shared<PlayerCatchedAnimal>(i + 1));
    for (int i = 1; i <= 3; ++i)
        p->questList->Add(std::make_shared<PlayerQuestData>(i, 0, ActiveType::None));
    p->questList->Add(std::make_shared<PlayerQuestData>(4, 1, ActiveType::Done));
    return p;
}

inline std::shared_ptr<PlayerData> questAboveTarget() {
    auto p = newPlayer();
    auto q = std::make_shared<PlayerQuestData>(2, 5, ActiveType::Actived);
    // Written to the field after construction, so the constructor cannot alter it. With the
    // catalogue double, quest 2 has a target of 20, and 500 is far above it. The values set below
    // bypass their constructors in the same way.
    q->currentValue = 500;
    p->questList->Add(q);
    auto a = std::make_shared<PlayerArchivementData>(3, 1, 0);
    a->currentValue = -7;
    p->archivementList->Add(a);
    auto price = std::make_shared<PlayerAnimalPriceData>(4, true, 0);
    price->currentPrice = 1;
    p->animalPriceData->Add(price);
    auto pet = std::make_shared<PlayerPetData>(1, 10, 2, true, 1);
    pet->level = 150;
    p->petList->Add(pet);
    return p;
}

inline std::shared_ptr<PlayerData> operations() {
    auto p = newPlayer();
    for (int id : {1, 2, 3, 2, 5})
        p->questList->Add(std::make_shared<PlayerQuestData>(id, id * 4, ActiveType::Actived));
    // The argument is a new object that is not itself in the list, and id 2 is there twice, at
    // indexes 1 and 3. The result therefore depends on how entries are matched and on how
    // duplicates are treated.
    p->RemovePlayerQuestData(PlayerQuestData(2, 0, ActiveType::None));
    for (int id : {5, 5, 6, 7, 5})
        p->animalCatchedList->Add(std::make_shared<PlayerCatchedAnimal>(id));
    // Id 5 is at indexes 0, 1 and 4: two neighbours and one at the end, which would expose a
    // removal loop that skips the entry after a removed one.
    p->RemovePlayerCatchedAnimalData(PlayerCatchedAnimal(5));
    for (int i = 0; i < 6; ++i)
        p->petList->Add(std::make_shared<PlayerPetData>(i % 3, 20, 1, true, 150));
    p->RemovePlayerPetData(PlayerPetData(1, 0, 0, false, 0));
    // The pet ids are i % 3, so 0 to 2, and 9 matches none of them. This covers a removal that
    // finds nothing, including its effect on the change counter.
    p->RemovePlayerPetData(PlayerPetData(9, 0, 0, false, 0));
    for (int i = 0; i < 9; ++i)
        p->animalList->Add(std::make_shared<PlayerAnimal>(i % 4));
    // The nine ids are 0, 1, 2, 3, 0, 1, 2, 3, 0, so 0 stands at both ends and in the middle, and
    // 3 occurs twice.
    p->RemovePlayerAnimalData(PlayerAnimal(0));
    p->RemovePlayerAnimalData(PlayerAnimal(3));
    for (int i = 1; i <= 5; ++i)
        p->archivementList->Add(std::make_shared<PlayerArchivementData>(i, 0, -i));
    for (int i = 1; i <= 2; ++i)
        p->animalPriceData->Add(std::make_shared<PlayerAnimalPriceData>(i, false, 10));
    return p;
}

// Every scenario that is a game record, by the file name the peer gives it.
inline std::map<std::string, std::function<AnySave()>> recordScenarios() {
    // The entries hold functions, not records: each call builds a new record, so a test may change
    // one without affecting the next, and nothing is built until it is called.
    return {
        {"new_player", [] { return AnySave{newPlayer()}; }},
        {"large_player", [] { return AnySave{largePlayer()}; }},
        {"empty_lists", [] { return AnySave{emptyLists()}; }},
        {"at_capacity", [] { return AnySave{atCapacity()}; }},
        {"quest_above_target", [] { return AnySave{questAboveTarget()}; }},
        {"operations", [] { return AnySave{operations()}; }},
        {"time_null", [] { return AnySave{std::make_shared<OfflineTime>()}; }},
        {"time_set",
         [] {
             auto t = std::make_shared<OfflineTime>();
             t->savetime = "12/23/2026 01:02:03";
             return AnySave{t};
         }},
        {"tutorial_new", [] { return AnySave{std::make_shared<TutorialData>()}; }},
        {"tutorial_done",
         [] {
             auto t = std::make_shared<TutorialData>();
             t->tutorialIndex = 8;
             return AnySave{t};
         }},
    };
}

// Member-by-member comparison, list capacities and change counters included. Empty when equal.
template <class T, class Each>
std::string compareLists(const List<T>& a, const List<T>& b, const std::string& name, Each each) {
    // In the message a is the expected side and b the actual one, so swapping the arguments makes
    // it misleading. Equal counts also keep index i within b in the loop below, which dereferences
    // the elements and so needs them non-null.
    if (a.Count() != b.Count() || a.Capacity() != b.Capacity() || a.Version() != b.Version())
        return name + ": size/capacity/version " + std::to_string(b.Count()) + "/" +
               std::to_string(b.Capacity()) + "/" + std::to_string(b.Version()) + " instead of " +
               std::to_string(a.Count()) + "/" + std::to_string(a.Capacity()) + "/" +
               std::to_string(a.Version());
    for (int32_t i = 0; i < a.Count(); ++i)
        if (!each(*a[i], *b[i]))
            return name + "[" + std::to_string(i) + "] differs";
    return "";
}

inline std::string compare(const PlayerData& a, const PlayerData& b) {
    // Both arrays must list the members in the same order, because the message gives only the
    // index: "counter 5 differs" means houseLevel. A new counter has to go into both arrays and
    // into the loop's limit of 8.
    const int32_t ca[] = {a.coin, a.diamond,    a.egg,         a.wool,
                          a.milk, a.houseLevel, a.dayCounting, a.mergeCouting};
    const int32_t cb[] = {b.coin, b.diamond,    b.egg,         b.wool,
                          b.milk, b.houseLevel, b.dayCounting, b.mergeCouting};
    for (int i = 0; i < 8; ++i)
        if (ca[i] != cb[i])
            return "counter " + std::to_string(i) + " differs";
    std::string r;
    // r takes the result inside the condition, so the first list that differs ends the comparison
    // and later lists go unreported.
    if (!(r = compareLists(*a.questList, *b.questList, "questList", [](auto& x, auto& y) {
              return x.QuestID() == y.QuestID() && x.activeType == y.activeType &&
                     x.currentValue == y.currentValue;
          })).empty())
        return r;
    if (!(r = compareLists(*a.petList, *b.petList, "petList", [](auto& x, auto& y) {
              return x.PetID() == y.PetID() && x.isActiveLevelUp == y.isActiveLevelUp && x.level == y.level &&
                     x.price == y.price && x.damageAttack == y.damageAttack;
          })).empty())
        return r;
    if (!(r = compareLists(*a.animalList, *b.animalList, "animalList", [](auto& x, auto& y) {
              return x.AnimalID() == y.AnimalID();
          })).empty())
        return r;
    if (!(r = compareLists(*a.animalCatchedList, *b.animalCatchedList, "animalCatchedList",
                           [](auto& x, auto& y) { return x.AnimalCatchedID() == y.AnimalCatchedID(); }))
             .empty())
        return r;
    if (!(r = compareLists(*a.archivementList, *b.archivementList, "archivementList", [](auto& x, auto& y) {
              return x.ArchivementID() == y.ArchivementID() && x.level == y.level &&
                     x.currentValue == y.currentValue;
          })).empty())
        return r;
    return compareLists(*a.animalPriceData, *b.animalPriceData, "animalPriceData", [](auto& x, auto& y) {
        return x.AnimalID() == y.AnimalID() && x.isActiveAddPrice == y.isActiveAddPrice &&
               x.currentPrice == y.currentPrice;
    });
}

inline std::string compare(const AnySave& a, const AnySave& b) {
    // Must come first: std::get on b throws if b holds another type than a. The pointers inside
    // are dereferenced unchecked, so neither record may be null.
    if (a.index() != b.index())
        return "different records";
    if (auto* p = std::get_if<std::shared_ptr<PlayerData>>(&a))
        return compare(**p, *std::get<std::shared_ptr<PlayerData>>(b));
    if (auto* t = std::get_if<std::shared_ptr<OfflineTime>>(&a))
        return (*t)->savetime == std::get<std::shared_ptr<OfflineTime>>(b)->savetime ? ""
                                                                                     : "savetime differs";
    // Whatever is neither player nor time is taken as TutorialData. Another record type in AnySave
    // would need its own branch above, or std::get would throw here.
    return std::get<std::shared_ptr<TutorialData>>(a)->tutorialIndex ==
                   std::get<std::shared_ptr<TutorialData>>(b)->tutorialIndex
               ? ""
               : "tutorialIndex differs";
}

} // namespace nftest
