/*
 * Checks how the controller chooses new challenges once its fixed starting chain is used up, and
 * what it does when templates are out of range or absent. The static helpers are tested on tables:
 * the player's level gives the number of star tiers, tier and stars give the generation level, and
 * a drawn position is moved past recent ones. The other tests let a started controller build or
 * replace challenges and look at the result. Templates and prefs are set up first, because the
 * controller uses them as it starts. Draws vary, so several tests repeat them many times.
 */
#include "tests/missions/MissionsFixture.h"

#include "game/missions/MChallange.h"

#include <algorithm>
#include <map>

namespace {

class GenerationTest : public MissionsTest {
protected:
    void SetUp() override {
        MissionsTest::SetUp();
        StartRun();
    }
    // A controller past the starting chain.
    MTaskController* AfterTheChain() {
        // Saved before the start, this pointer says that the whole chain has been handed out, so
        // generic templates are drawn from the first challenge on.
        SPlayerPrefs::SetInt("preDefTaskPointer", MTaskController::kChainLength);
        return StartController();
    }
};

TEST_F(GenerationTest, StarTiersAndGenerationLevels) {
    struct Tier {
        int level, tiers;
    };
    // A tier is added at every fifth level up to the given maximum: level 9 gives 1 + 9/5 = 2,
    // level 80 stops at 3. Levels below zero still give one.
    for (const Tier& t : std::vector<Tier>{{-3, 1}, {0, 1}, {1, 1}, {4, 1}, {5, 2}, {9, 2}, {10, 3}, {12, 3}, {80, 3}})
        EXPECT_EQ(MTaskController::StarTiers(t.level, 3), t.tiers) << t.level;
    EXPECT_EQ(MTaskController::StarTiers(80, 5), 5);
    struct Gen {
        int level, tiers, stars, generation;
    };
    // The level is divided by tiers - stars + 1 and rounded down. Level 7 with two tiers gives 7/2
    // = 3 for one star and 7 for two, so the top tier uses the full level.
    for (const Gen& g :
         std::vector<Gen>{{1, 1, 1, 1}, {7, 2, 1, 3}, {7, 2, 2, 7}, {12, 3, 3, 12}, {12, 3, 2, 6}, {12, 3, 1, 4}})
        EXPECT_EQ(MTaskController::GenerationLevel(g.level, g.tiers, g.stars), g.generation)
            << g.level << " " << g.stars;
}

TEST_F(GenerationTest, TheDrawnPositionWalksPastRecentOnes) {
    struct Case {
        int p, candidates;
        std::vector<int> recent;
        int result;
    };
    // The position steps forward while it is recent and wraps at the end: 4 of 5 with {4, 0}
    // recent goes to 0, then 1. If all are recent it comes back to where it began, and with no
    // candidates the result is 0.
    for (const Case& c : std::vector<Case>{{1, 5, {1, 2}, 3},
                                           {4, 5, {1, 2}, 4},
                                           {4, 5, {4, 0}, 1},
                                           {0, 2, {0, 1}, 0},
                                           {1, 2, {0, 1}, 1},
                                           {2, 3, {2}, 0},
                                           {0, 0, {}, 0}})
        EXPECT_EQ(MTaskController::WalkPastRecent(c.p, c.candidates, c.recent), c.result) << c.p;
}

TEST_F(GenerationTest, LevelOneGivesOneStarAtGenerationLevelOne) {
    ChainTemplates();
    GenericTemplates();
    MTaskController* c = AfterTheChain();
    for (int i = 0; i < 20; ++i) {
        c->BuildChallanges(1);
        for (const auto& ch : c->currentChallanges) {
            EXPECT_EQ(ch->starReward(), 1.0f);
            auto* m = static_cast<MChallange*>(ch.get());
            // Flat curves: G<k> aims at 10 (k + 1), or half of it per round.
            int k = m->instantTaskRef()->gameObject()->name()[1] - '0';
            // G3, for example, must ask for 40 in total or 20 per round.
            EXPECT_EQ(ch->GetLimmit(), ch->IsPerRound() ? 5 * (k + 1) : 10 * (k + 1));
        }
    }
}

TEST_F(GenerationTest, StarsAtLevelSevenAreOneOrTwoAndTiersWaitTheirTurn) {
    GenericTemplates();
    MTaskController* c = AfterTheChain();
    // Whole star values are exact as floats, so they can serve as map keys. Level 7 has two tiers,
    // hence two keys.
    std::map<float, int> stars;
    for (int i = 0; i < 60; ++i) {
        c->BuildChallanges(7);
        for (const auto& ch : c->currentChallanges) ++stars[ch->starReward()];
    }
    EXPECT_EQ(stars.size(), 2u);
    EXPECT_GT(stars[1.0f], 0);
    EXPECT_GT(stars[2.0f], 0);
}

TEST_F(GenerationTest, ReplacingAfterTheChainGivesPerRoundChallengesFirst) {
    GenericTemplates();
    MTaskController* c = AfterTheChain();
    // Skipping 0 and 1 leaves one challenge, which moves to the front. The replacements are
    // therefore looked for at 1 and 2.
    c->GetChallange(0)->Skip();
    c->GetChallange(1)->Skip();
    c->ReplaceCompletedChallanges();
    EXPECT_EQ(c->GetChallangeCount(), 3);
    EXPECT_TRUE(c->GetChallange(1)->IsPerRound());
    EXPECT_TRUE(c->GetChallange(2)->IsPerRound());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("chall"), 3);
}

TEST_F(GenerationTest, ATemplateInUseIsNotDrawnAgain) {
    // Five templates for three challenges leave few to choose from, so a repeated draw would soon
    // show in 30 rounds.
    GenericTemplates(5);
    MTaskController* c = AfterTheChain();
    for (int round = 0; round < 30; ++round) {
        c->GetChallange(0)->Skip();
        c->ReplaceCompletedChallanges();
        std::vector<std::string> names = CurrentTaskNames(c);
        // Sorting puts equal names side by side, which adjacent_find needs to see a duplicate.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << round;
    }
    EXPECT_LE(c->challangeLinearStack.size(), 3u);
}

TEST_F(GenerationTest, WithNothingInRangeTheFourthGenericTemplateStandsIn) {
    GenericTemplates(5);
    // A minimum level of 90 puts the five templates out of the player's reach before the
    // controller starts. G3 then fills each place, even though it is already in use.
    for (int i = 0; i < 5; ++i) engine::Resources::Load<MTask>("Tasks/zzG" + std::to_string(i))->LevelRangeMin = 90;
    MTaskController* c = AfterTheChain();
    for (const std::string& name : CurrentTaskNames(c)) EXPECT_EQ(name, "G3");
}

TEST_F(GenerationTest, FewerThanFourGenericTemplatesFallBackToTheLastOrNone) {
    GenericTemplates(2);
    for (int i = 0; i < 2; ++i) engine::Resources::Load<MTask>("Tasks/zzG" + std::to_string(i))->LevelRangeMin = 90;
    MTaskController* c = AfterTheChain();
    // With two templates there is no fourth, so the last one, G1, stands in.
    for (const std::string& name : CurrentTaskNames(c)) EXPECT_EQ(name, "G1");
    EXPECT_TRUE(LoggedError("fewer than four generic task templates"));
}

TEST_F(GenerationTest, NoTemplatesAtAllMakeNoChallengeAndLogOnce) {
    MTaskController* c = AfterTheChain();
    // The extra frames give a repeated attempt the chance to log again; the message must still
    // appear once.
    Frames(5);
    EXPECT_EQ(c->GetChallangeCount(), 0);
    EXPECT_EQ(engine::Log::Count("there is no generic task template"), 1);
}

TEST_F(GenerationTest, AChainNameWithoutATemplateIsLoggedAndSkipped) {
    ChainTemplates();
    GenericTemplates();
    // Take "UseAbilityTask" away: the chain goes on with the entries after it.
    engine::Resources::Add("Tasks/UseAbilityTask", engine::GameObject::CreateTemplate("Gone"));
    MTaskController* c = StartController();
    EXPECT_TRUE(LoggedError("names \"UseAbilityTask\""));
    std::vector<std::string> names = CurrentTaskNames(c);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"CollectSoulTask", "FinishWithTask", "MakeJumpsTask"}));
    // Three tasks were handed out and one name was skipped, so the pointer stands at 4: a skipped
    // entry is used up too.
    EXPECT_EQ(c->preDefTaskPointer, 4);
}

} // namespace
