// The player's records: setter rules, the list's capacity and change counter, and the removals.

#include "Scenarios.h"
#include "game/content/CatalogueRecords.h"

#include <gtest/gtest.h>

namespace {

using namespace nightfold;

// Exercises the record classes in memory, without encoding or files. The catalogue double supplies
// the quest targets and prices that the setters clamp against, so it has to be installed before a
// record is constructed; one test swaps it for an empty catalogue. The list tests watch count,
// capacity and version together, and the removal tests hold on to the old list pointer to tell a
// replaced list from one changed in place.
class PlayerRecords : public ::testing::Test {
protected:
    void SetUp() override { nftest::installCatalogueDouble(); }
    void TearDown() override { PlayerDataCatalogue::Install({}); }
};

TEST_F(PlayerRecords, ConstructorsAndSettersApplyTheirRules) {
    struct Case {
        const char* what;
        int32_t got;
        int32_t expected;
    };
    // These four objects start inside their bounds and are pushed out of them by the setters
    // further down, while the temporaries in the table test the same bounds through the
    // constructors.
    PlayerQuestData quest(2, 0, ActiveType::None); // target 20
    PlayerPetData pet(1, 10, 2, true, 98);
    PlayerArchivementData archivement(1, 0, 5);
    PlayerAnimalPriceData price(4, true, 401); // catalogue price 400
    // The getters run while the table is being built, so it holds plain numbers. The price row
    // keeps 401 even though the same object is set to 399 later.
    std::vector<Case> cases = {
        {"quest built above its target", PlayerQuestData(2, 50, ActiveType::Actived).CurrentValue(), 20},
        {"quest built below 0", PlayerQuestData(2, -3, ActiveType::Actived).CurrentValue(), 0},
        {"quest built within", PlayerQuestData(2, 19, ActiveType::Actived).CurrentValue(), 19},
        {"pet built at level 150", PlayerPetData(1, 10, 2, true, 150).Level(), 100},
        {"pet built at level 100", PlayerPetData(1, 10, 2, true, 100).Level(), 100},
        {"achievement built at -7", PlayerArchivementData(1, 0, -7).CurrentValue(), 0},
        {"price built below the catalogue price", PlayerAnimalPriceData(4, true, 10).CurrentPrice(), 400},
        {"price built at the catalogue price", PlayerAnimalPriceData(4, true, 400).CurrentPrice(), 400},
        {"price built above the catalogue price", price.CurrentPrice(), 401},
    };
    quest.SetCurrentValue(21);
    cases.push_back({"quest set above its target", quest.CurrentValue(), 20});
    // 98 + 5 = 103, which the setter cuts to the top level, 100.
    pet.SetLevel(pet.Level() + 5);
    cases.push_back({"pet levelled from 98 by 5", pet.Level(), 100});
    archivement.SetCurrentValue(-1);
    cases.push_back({"achievement set to -1", archivement.CurrentValue(), 0});
    // The catalogue price is a floor, not a ceiling: 399 is raised to 400, while 401 was kept
    // above.
    price.SetCurrentPrice(399);
    cases.push_back({"price set below the catalogue price", price.CurrentPrice(), 400});
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;

    PlayerQuestData state(1, 0, ActiveType::Done);
    EXPECT_EQ(state.activeType, ActiveType::Done);
    EXPECT_TRUE(PlayerPetData(1, 10, 2, true, 1).isActiveLevelUp);
    EXPECT_EQ(PlayerPetData(1, 10, 2, true, 1).damageAttack, 2);
    EXPECT_EQ(PlayerPetData(1, 10, 2, true, 1).price, 10);
}

TEST_F(PlayerRecords, WithoutACatalogueEntryOnlyTheFixedBoundsHold) {
    // Both lookups answer with an empty optional, so there is no quest target and no lowest price.
    // 1234 and 7 then pass unchanged, but -1 still becomes 0 because that bound does not come from
    // the catalogue.
    PlayerDataCatalogue::Install(
        {[](int32_t) { return std::optional<int32_t>(); }, [](int32_t) { return std::optional<int32_t>(); }});
    EXPECT_EQ(PlayerQuestData(99, 1234, ActiveType::None).CurrentValue(), 1234);
    EXPECT_EQ(PlayerQuestData(99, -1, ActiveType::None).CurrentValue(), 0);
    EXPECT_EQ(PlayerAnimalPriceData(99, false, 7).CurrentPrice(), 7);
}

TEST_F(PlayerRecords, ListGrowsAndCountsChangesLikeTheDotNetList) {
    List<PlayerAnimal> list;
    EXPECT_EQ(list.Capacity(), 0);
    std::vector<int32_t> capacities;
    // The IDs run 0, 1, 2 three times over. Capacity goes from 0 to 4 on the first Add and doubles
    // when an entry no longer fits: the fifth makes it 8, the ninth 16.
    for (int i = 0; i < 9; ++i) {
        list.Add(std::make_shared<PlayerAnimal>(i % 3));
        capacities.push_back(list.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{4, 4, 4, 4, 8, 8, 8, 8, 16}));
    EXPECT_EQ(list.Version(), 9);
    EXPECT_EQ(list.RemoveAll([](const PlayerAnimal& a) { return a.AnimalID() == 7; }), 0);
    EXPECT_EQ(list.Version(), 9); // nothing removed, nothing changed
    // Three entries go, yet the version rises by one, from 9 to 10: it counts the call that
    // changed the list, not the entries removed.
    EXPECT_EQ(list.RemoveAll([](const PlayerAnimal& a) { return a.AnimalID() == 1; }), 3);
    EXPECT_EQ(list.Version(), 10);
    EXPECT_EQ(list.Count(), 6);
    EXPECT_EQ(list.Capacity(), 16);
    std::vector<int32_t> ids;
    for (const auto& a : list)
        ids.push_back(a->AnimalID());
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 2, 0, 2, 0, 2}));
    // Slots behind the count must be null after a removal. A leftover pointer there would keep a
    // removed entry alive.
    for (std::size_t i = 6; i < list.Slots().size(); ++i)
        EXPECT_EQ(list.Slots()[i], nullptr) << i;
    // Clear counts as a change even on an empty list, so two calls take the version from 10 to 12.
    // The array is kept, which is why the capacity stays 16.
    list.Clear();
    list.Clear();
    EXPECT_EQ(list.Version(), 12);
    EXPECT_EQ(list.Capacity(), 16);
}

TEST_F(PlayerRecords, RemovalsFollowTheirRules) {
    PlayerData p;
    for (int id : {3, 1, 3, 2})
        p.AddNewPlayerQuestData(std::make_shared<PlayerQuestData>(id, 0, ActiveType::Actived));
    // Holding the old pointer shows that quest removal builds a new list: 3, 1, 3, 2 becomes 1, 2
    // in the new one, with both entries of ID 3 gone.
    const auto oldQuests = p.questList;
    const auto quests = p.RemovePlayerQuestData(*(*oldQuests)[0]);
    EXPECT_EQ(quests, p.questList);
    EXPECT_NE(quests, oldQuests);
    ASSERT_EQ(quests->Count(), 2);
    EXPECT_EQ((*quests)[0]->QuestID(), 1);
    EXPECT_EQ((*quests)[1]->QuestID(), 2);
    EXPECT_EQ((*quests)[0], (*oldQuests)[1]); // the same entry objects
    EXPECT_EQ(oldQuests->Count(), 4);         // whoever holds the old list keeps its contents

    for (int id : {5, 6, 5, 5})
        p.AddNewPlayerCatchedAnimal(std::make_shared<PlayerCatchedAnimal>(id));
    const auto oldCaught = p.animalCatchedList;
    // Unlike quests, only the first match goes: 5, 6, 5, 5 becomes 6, 5, 5. The result is again a
    // new list, so the old one still counts 4.
    p.RemovePlayerCatchedAnimalData(PlayerCatchedAnimal(5));
    std::vector<int32_t> caught;
    for (const auto& c : *p.animalCatchedList)
        caught.push_back(c->AnimalCatchedID());
    EXPECT_EQ(caught, (std::vector<int32_t>{6, 5, 5}));
    EXPECT_EQ(oldCaught->Count(), 4);
    p.RemovePlayerCatchedAnimalData(PlayerCatchedAnimal(8)); // no such entry: a copy of the same entries
    EXPECT_EQ(p.animalCatchedList->Count(), 3);

    for (int id : {1, 2, 1})
        p.AddNewPlayerPetData(std::make_shared<PlayerPetData>(id, 0, 0, true, 1));
    const auto pets = p.petList;
    // The argument differs from the stored pets in its flag and level, so the match is by pet ID
    // alone. Both pets with ID 1 go, and the same list object is returned.
    EXPECT_EQ(p.RemovePlayerPetData(PlayerPetData(1, 0, 0, false, 0)), pets); // in place
    ASSERT_EQ(pets->Count(), 1);
    EXPECT_EQ((*pets)[0]->PetID(), 2);

    for (int id : {4, 4, 0})
        p.AddNewPlayerAnimalData(std::make_shared<PlayerAnimal>(id));
    p.RemovePlayerAnimalData(PlayerAnimal(4));
    ASSERT_EQ(p.animalList->Count(), 1);
    EXPECT_EQ((*p.animalList)[0]->AnimalID(), 0);
}

TEST_F(PlayerRecords, FindsTheFirstQuestForACatalogueQuest) {
    PlayerData p;
    // Sits between an entry of another quest and a second one for quest 7, so neither the first
    // nor the last position gives the right answer. The comparison is by pointer, which a copy
    // with equal values would fail.
    auto first = std::make_shared<PlayerQuestData>(7, 1, ActiveType::Actived);
    p.AddNewPlayerQuestData(std::make_shared<PlayerQuestData>(6, 1, ActiveType::Actived));
    p.AddNewPlayerQuestData(first);
    p.AddNewPlayerQuestData(std::make_shared<PlayerQuestData>(7, 2, ActiveType::Actived));
    Quest quest;
    quest.questId = 7;
    EXPECT_EQ(p.GetPlayerQuestAtID(quest), first);
    quest.questId = 8;
    EXPECT_EQ(p.GetPlayerQuestAtID(quest), nullptr);
}

} // namespace
