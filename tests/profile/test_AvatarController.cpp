/*
 * Checks how the character list gets its ids, names and cost order, and what its look-ups answer
 * at and past the ends. MakeCharacters has to come before the first AvatarController::Main(),
 * because that call builds the list from the template made there. Without a template the list is
 * still made, but it has no records and an error is logged.
 */
#include "ProfileFixture.h"

namespace {

using AvatarControllerTest = ProfileTest;

TEST_F(AvatarControllerTest, StartUpFillsIdsAndNamesAndSortsByWorthIn64Bits) {
    // One gem counts as 350 souls: C is worth 2 * 350 = 700 and D 7,000,000 * 350 = 2,450,000,000,
    // more than an int can hold.
    std::vector<CharShopInfo> list = {Character("A", 1000, 0), Character("B", 500, 0), Character("C", 0, 2),
                                      Character("D", 0, 7'000'000), Character("E", 2'000'000'000, 0)};
    list[2].itemID = 42; // a configured id stays
    MakeCharacters(list);
    AvatarController* ac = AvatarController::Main();
    ASSERT_EQ(ac->Count(), 5);
    EXPECT_EQ(ac->charAvatars[0].itemID, 0);
    EXPECT_EQ(ac->charAvatars[1].itemID, 1);
    EXPECT_EQ(ac->charAvatars[2].itemID, 42);
    EXPECT_EQ(ac->charAvatars[4].name, "E");
    // 500, 700, 1000, then 2,000,000,000 below 2,450,000,000 (a 32-bit difference would wrap and swap them).
    std::vector<std::string> sorted;
    for (CharShopInfo* c : ac->charAvatarsSortByCost) sorted.push_back(c->name);
    EXPECT_EQ(sorted, (std::vector<std::string>{"B", "C", "A", "E", "D"}));
    // The sorted list holds the list's own records.
    ac->OpenCharacter(1);
    // Id 1 is B, the cheapest; a sorted copy would still read as closed here.
    EXPECT_TRUE(ac->charAvatarsSortByCost[0]->isOpened);
}

TEST_F(AvatarControllerTest, LookUpsWrapOrGiveNone) {
    MakeCharacters();
    AvatarController* ac = AvatarController::Main();
    EXPECT_EQ(ac->GenAvatarName(1), "Bob");
    // Past the end the index wraps, 4 % 3 = 1, while a negative index is refused.
    EXPECT_EQ(ac->GenAvatarName(3 + 1), "Bob");
    EXPECT_EQ(ac->GenAvatarName(-1), "");
    EXPECT_EQ(ac->GenSortedAvatarName(3 + 2), "Cid"); // Ann 0, Bob 500, Cid 700
    EXPECT_EQ(ac->GenAvatarID("Cid"), 2);
    EXPECT_EQ(ac->GenAvatarID("Nobody"), -1);
    EXPECT_EQ(ac->GetCharacter(3), nullptr);
    EXPECT_EQ(ac->GetCharacter(-1), nullptr);
    ac->OpenCharacter(7);
    EXPECT_TRUE(LoggedError("no character 7"));
}

TEST_F(AvatarControllerTest, OneListPerRunMadeFromItsTemplate) {
    MakeCharacters();
    AvatarController* ac = AvatarController::Main();
    EXPECT_EQ(AvatarController::Main(), ac);
    EXPECT_EQ(ac->gameObject()->sceneHandle(), engine::World::kDontDestroyScene);
    EXPECT_EQ(ac->charAvatarsSortByCost.size(), 3u);
}

TEST_F(AvatarControllerTest, MissingTemplateGivesAnEmptyListWhoseLookUpsGiveNone) {
    AvatarController* ac = AvatarController::Main();
    EXPECT_TRUE(LoggedError("no character list template"));
    EXPECT_EQ(ac->Count(), 0);
    // With a count of 0 there is nothing to wrap by, so the look-up has to answer before any
    // remainder is taken.
    EXPECT_EQ(ac->GenAvatarName(5), "");
    EXPECT_EQ(ac->GenSortedAvatarName(0), "");
    EXPECT_EQ(ac->GenAvatarID("Ann"), -1);
}

} // namespace
