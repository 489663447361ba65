/*
 * Checks what the level rewards contain and what picking them up does to the player's profile. The
 * fixture starts a run and then a task controller; GetRewards is asked for the list of a level,
 * while single rewards are built by hand and credited through PickReward. Picking stars joins the
 * two, since the stars raise the level and each level reached then pays its own list. The last
 * test covers the lookup of a row template by reward type.
 */
#include "tests/missions/MissionsFixture.h"

#include "game/missions/RewardPanel.h"

namespace {

class RewardsTest : public MissionsTest {
protected:
    void SetUp() override {
        MissionsTest::SetUp();
        profile = StartRun();
        controller = StartController();
    }
    PlayerInfo* profile = nullptr;
    MTaskController* controller = nullptr;
};

using T = MReward::Type;

TEST_F(RewardsTest, WhatEachLevelPays) {
    struct Case {
        int level;
        std::vector<MReward> rewards;
    };
    // Up to level 10 the souls are 100 times the level, and above it 1000 plus 50 for each further
    // level, so 12 gives 1100. Multiples of five pay 100 times the level throughout and add 5
    // gems, so 15 gives 1500. Level 2 has its own list. Zero and negative levels follow the same
    // sums.
    for (const Case& c : std::vector<Case>{{2, {{T::SOUL, 200}, {T::TROPHY, 5}, {T::GEMS, 1}}},
                                           {3, {{T::SOUL, 300}}},
                                           {5, {{T::SOUL, 500}, {T::GEMS, 5}}},
                                           {10, {{T::SOUL, 1000}, {T::GEMS, 5}}},
                                           {11, {{T::SOUL, 1050}}},
                                           {12, {{T::SOUL, 1100}}},
                                           {15, {{T::SOUL, 1500}, {T::GEMS, 5}}},
                                           {20, {{T::SOUL, 2000}, {T::GEMS, 5}}},
                                           {21, {{T::SOUL, 1550}}},
                                           {0, {{T::SOUL, 0}, {T::GEMS, 5}}},
                                           {-5, {{T::SOUL, -500}, {T::GEMS, 5}}},
                                           {-3, {{T::SOUL, -300}}}})
        EXPECT_EQ(*controller->GetRewards(c.level), c.rewards) << c.level;
    // Compares the pointers, not the contents: level 2 hands out one shared list, so a change to
    // it would show up for every caller, while other levels build a new list per call.
    EXPECT_EQ(controller->GetRewards(2), controller->GetRewards(2));
    EXPECT_NE(controller->GetRewards(3), controller->GetRewards(3));
}

TEST_F(RewardsTest, PickingRewardsCreditsTheProfile) {
    int souls = profile->souls, gems = profile->gems, trophy = profile->trophy;
    MReward(T::SOUL, 40).PickReward();
    MReward(T::GEMS, 2).PickReward();
    MReward(T::TROPHY, 3).PickReward();
    // This pick and the next two must leave the balances alone, which the exact sums below
    // confirm.
    MReward(T::SKIN, 1).PickReward();
    MReward(T::SKINPART, 4242).PickReward(); // not in the catalogue
    MReward(T::CHARACTER, 77).PickReward();
    EXPECT_EQ(profile->souls, souls + 40);
    EXPECT_EQ(profile->gems, gems + 2);
    EXPECT_EQ(profile->trophy, trophy + 3);
    // A part that is in the catalogue is marked as opened there.
    MReward(T::SKINPART, kCap).PickReward();
    EXPECT_TRUE(SkinController::Instance()->GetSkinPart(kCap)->shopInfo.isOpened);
    MReward(T::CHARACTER, 1).PickReward();
    EXPECT_TRUE(profile->IsCharacterOpened(1));
}

TEST_F(RewardsTest, StarsOverSeveralLevelsPayEachLevelOnce) {
    int souls = profile->souls, gems = profile->gems;
    // Level 1 costs 3, 2 costs 3, 3 costs 3 (no cost curve): 9 stars reach level 4.
    MReward(T::STARS, 9).PickReward();
    EXPECT_EQ(profile->level(), 4);
    // Levels 2, 3 and 4 pay 200, 300 and 400 souls, and the one gem comes from level 2. Paying
    // only for the level finally reached would give 400.
    EXPECT_EQ(profile->souls, souls + 200 + 300 + 400);
    EXPECT_EQ(profile->gems, gems + 1);
    EXPECT_EQ(SPlayerPrefs::GetInt("reward3"), 1);
    // Setting the same level again must not pay a second time, so the souls stay at the 900 gained
    // above.
    profile->SetLevel(4); // nothing left to pay
    EXPECT_EQ(profile->souls, souls + 900);
}

TEST_F(RewardsTest, RowTemplatesByType) {
    // Two templates share the soul type, and the later one, C, is the one returned. A type without
    // a template gives null.
    for (auto [path, type] : std::vector<std::pair<std::string, T>>{
             {"Rewards/A", T::SOUL}, {"Rewards/B", T::GEMS}, {"Rewards/C", T::SOUL}}) {
        engine::GameObject* go = engine::GameObject::CreateTemplate(path);
        go->AddComponent<RewardPanel>()->type = type;
        engine::Resources::Add(path, go);
    }
    EXPECT_EQ(MReward::GetRewardPrefab(T::SOUL)->gameObject()->name(), "Rewards/C");
    EXPECT_EQ(MReward::GetRewardPrefab(T::GEMS)->gameObject()->name(), "Rewards/B");
    EXPECT_EQ(MReward::GetRewardPrefab(T::TROPHY), nullptr);
}

} // namespace
