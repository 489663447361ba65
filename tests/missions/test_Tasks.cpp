/*
 * Checks how mission tasks number themselves, draw their second parameter, build their texts and
 * decide which race events count. Most tests of counting and text wrap a task template in a
 * challenge, activate it under a holder, feed it events and read back its value or message. An
 * event has to agree with the task in kind and, where the task has one, in second parameter.
 * Activation comes first, because it makes the challenge's own task and may store a starting state
 * such as the worn hair. Some tasks also look things up in shared controllers or PlayerPrefs, so
 * those are filled before the step that reads them.
 */
#include "tests/missions/MissionsFixture.h"

#include "engine/core/Instantiate.h"
#include "game/foundation/LocalizationController.h"
#include "game/missions/MAboveObstacleTask.h"
#include "game/missions/MChallange.h"
#include "game/missions/MEndWithTask.h"
#include "game/missions/MHitEnemyWith.h"
#include "game/missions/MRunWithDifferentHair.h"
#include "game/missions/MRunWithSkinPartTask.h"
#include "game/missions/MSubTask.h"
#include "game/racers/abilities/AbilitiesController.h"
#include "game/racers/abilities/Ability.h"

#include <set>

namespace {

using TasksTest = MissionsTest;

// Truncation and rounding down differ below zero: -2.9 becomes -2, not -3. An event made without a
// second value carries 0 there.
TEST_F(TasksTest, EventValuesAreTruncatedTowardZero) {
    MParameter gems(K::gems, 2.9f);
    EXPECT_EQ(gems.value, 2);
    EXPECT_EQ(gems.value2, 0);
    EXPECT_EQ(MParameter(K::trophy, -2.9f).value, -2);
    MParameter above(K::jumpAbove, 1.0f, 3.0f);
    EXPECT_EQ(above.value, 1);
    EXPECT_EQ(above.value2, 3);
    EXPECT_EQ(MParameter(K::gems, 1e20f).value, INT_MAX); // saturates instead of wrapping
}

// The race's kinds and the tasks' kinds are separate enums matched by number, so a member inserted
// into just one of them shifts all that follow. The loop also checks that each kind survives the
// trip to its name and back.
TEST_F(TasksTest, KindsAreNumberedAsTheRaceReportsThem) {
    EXPECT_EQ(static_cast<int>(K::collectAbility), static_cast<int>(ChallengeEvents::Kind::collectAbility));
    EXPECT_EQ(static_cast<int>(K::jumpAbove), static_cast<int>(ChallengeEvents::Kind::jumpAbove));
    EXPECT_EQ(static_cast<int>(K::winInRow), 20);
    for (int k = 0; k < MTask::kParramCount; ++k)
        EXPECT_EQ(engine::EnumFromString<K>(engine::EnumToString(static_cast<K>(k))), static_cast<K>(k)) << k;
}

// Only -1 means a missing id; -5 is kept as loaded. A new id is one above the largest in the list
// but at least 1, so {-5, -1} gives 1 and not -4.
TEST_F(TasksTest, BuildGivesMissingIdsAboveTheLargestLoaded) {
    struct Case {
        std::vector<int> ids, expected;
    };
    for (const Case& c : std::vector<Case>{
             {{4, -1, -1}, {4, 5, 6}}, {{-1, -1}, {1, 2}}, {{-1, 7}, {8, 7}}, {{-5, -1}, {-5, 1}}, {{0, -1}, {0, 1}}}) {
        std::vector<MTask*> loaded;
        for (size_t i = 0; i < c.ids.size(); ++i) {
            MTask* t = engine::GameObject::CreateTemplate("T")->AddComponent<MTask>();
            t->loadID = c.ids[i];
            loaded.push_back(t);
        }
        std::vector<int> got;
        // Build runs in list order and sees the ids given before: from {4, -1, -1} the second task
        // takes 5, and the third then finds 5 as the largest and takes 6.
        for (MTask* t : loaded) {
            t->Build(loaded);
            got.push_back(t->loadID);
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(TasksTest, DrawnSecondParameterCoversTheTruncatedRangeBothEndsIncluded) {
    MTask* t = engine::GameObject::CreateTemplate("T")->AddComponent<MTask>();
    // The ends are cut to whole numbers before the draw, so 1.9 to 4.7 means 1 to 4, and both 1
    // and 4 can come up.
    t->secParramRange = {1.9f, 4.7f};
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        t->GenSecparram();
        seen.insert(t->secondParram);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
}

// The input stands on the left: COMPARE_LESS with 2 and 3 asks whether 2 < 3. Equal values fail
// both LESS and MORE, and a comparison outside the enum is false even for equal values.
TEST_F(TasksTest, SubTaskComparisons) {
    MSubTask* s = engine::GameObject::CreateTemplate("S")->AddComponent<MSubTask>();
    using C = MSubTask::SubCompare;
    struct Case {
        C compare;
        float input, sub;
        bool valid;
    };
    for (const Case& c : std::vector<Case>{{C::COMPARE_EQUAL, 3, 3, true},
                                           {C::COMPARE_EQUAL, 2, 3, false},
                                           {C::COMPARE_NOT_EQUAL, 2, 3, true},
                                           {C::COMPARE_NOT_EQUAL, 3, 3, false},
                                           {C::COMPARE_LESS, 2, 3, true},
                                           {C::COMPARE_LESS, 3, 3, false},
                                           {C::COMPARE_MORE, 4, 3, true},
                                           {C::COMPARE_MORE, 3, 3, false},
                                           {static_cast<C>(9), 3, 3, false}}) {
        s->subCompare = c.compare;
        EXPECT_EQ(s->IsValid(c.input, c.sub), c.valid) << static_cast<int>(c.compare) << " " << c.input;
    }
}

TEST_F(TasksTest, KindTasksMatchOnTheirTagAndTextByIt) {
    auto* endWith = Template<MEndWithTask>("FinishWithTask", K::finishWith, [](MEndWithTask& t) {
        t.messPerSecondParram = {"Magnet {0}", "Wings {0}", "Shield {0}", "Speed {0}"};
    });
    // The last argument becomes the task's second parameter.
    MChallange c(0, endWith, nullptr, false, 1, 1, 3);
    c.Activate(engine::GameObject::Create("Holder")->transform());
    EXPECT_EQ(c.taskRef()->GetSecParram(), 3);
    // Texts are indexed from 0, so 3 picks "Speed {0}", and {0} takes the target of 1. The blank
    // at the end stays because only a per-round challenge adds its run text there.
    EXPECT_EQ(c.GetMessage(), "Speed 1 ");
    c.Add(MParameter(K::finishWith, 1.0f, 1.0f)); // flying: another kind
    EXPECT_EQ(c.GetValue(), 0);
    c.Add(MParameter(K::finishWith, 1.0f, 3.0f));
    EXPECT_TRUE(c.isCompleted());

    // A second parameter with no text of its own: the text is "" and the fault is logged.
    MChallange bad(0, endWith, nullptr, false, 1, 1, 9);
    bad.Activate(engine::GameObject::Create("Holder")->transform());
    EXPECT_EQ(bad.GetMessage(), "");
    EXPECT_TRUE(LoggedError("no text for the second parameter 9"));
}

// The second parameter goes through two steps: modulo the list's length it picks an ability's
// name, and that name's position in the catalogue is what events are compared with.
TEST_F(TasksTest, KillsWithAnAbilityMatchTheCatalogueIdOrNothing) {
    auto* with = Template<MHitEnemyWith>("DoKillsTaskWith", K::doKillsWith, [](MHitEnemyWith& t) {
        t.awailableAbility = {"Trap", "Gravity Ray", "Meteor Rain"};
    });
    MHitEnemyWith* task = engine::Instantiate(with);
    // With an empty catalogue no ability has an id: nothing matches.
    auto* abilities = engine::GameObject::Create("AbilitiesController")->AddComponent<AbilitiesController>();
    task->SetSecParram(1);
    EXPECT_EQ(task->GetSecParram(), MTask::kNoMatch);

    // The order here sets the ids: Flying 0, Gravity Ray 1, Meteor Rain 2, Trap 3. It differs from
    // the task's own list on purpose, so an index used as an id would fail.
    for (const char* name : {"Flying", "Gravity Ray", "Meteor Rain", "Trap"}) {
        auto* entry = engine::GameObject::CreateTemplate(name)->AddComponent<Ability>();
        entry->abilityInfo.name = name;
        abilities->abilities.emplace_back(entry);
    }
    task->SetSecParram(7); // 7 mod 3
    // The reduced index is stored, not the 7 that was passed in.
    EXPECT_EQ(task->secondParram, 1);
    EXPECT_EQ(task->GetSecParram(), 1); // "Gravity Ray"
    task->SetSecParram(0);
    EXPECT_EQ(task->GetSecParram(), 3); // "Trap"
    task->SetSecParram(-1);             // a negative index stays out of the list
    EXPECT_EQ(task->GetSecParram(), MTask::kNoMatch);
    // A name the catalogue lacks gives no match, and so does the empty list below, where there is
    // no length to take a modulo by.
    task->awailableAbility = {"Unknown"};
    task->SetSecParram(0);
    EXPECT_EQ(task->GetSecParram(), MTask::kNoMatch);
    task->awailableAbility.clear();
    task->SetSecParram(2);
    EXPECT_EQ(task->GetSecParram(), MTask::kNoMatch);

    // Second parameter 0 is "Trap", whose id is 3, so only the first of the two events counts.
    MChallange c(0, with, nullptr, false, 1, 5, 0);
    c.Activate(engine::GameObject::Create("Holder")->transform());
    c.Add(MParameter(K::doKillsWith, 1.0f, 3.0f));
    c.Add(MParameter(K::doKillsWith, 1.0f, 1.0f));
    EXPECT_EQ(c.GetValue(), 1);
}

TEST_F(TasksTest, SkinPartTaskTargetsThePartFromItsIdAndKeepsItsName) {
    StartRun();
    auto* skinPart = Template<MRunWithSkinPartTask>("MRunWithSkinPartTask", K::runWithSkinPart,
                                                    [](MTask& t) { t.message = "Wear {0}"; });
    // Values below 1 are raised to 1, and the raised value is what the task keeps.
    for (int second : {0, -4}) {
        MRunWithSkinPartTask* task = engine::Instantiate(skinPart);
        task->SetSecParram(second);
        EXPECT_EQ(task->GetSecParram(), kHairBob) << second; // raised to 1 first
        EXPECT_EQ(task->secondParram, 1);
    }
    SkinController::Instance()->GetSkinPart(kCap)->shopInfo.dispayedName = "Red cap";
    MRunWithSkinPartTask* task = engine::Instantiate(skinPart);
    task->SetSecParram(kCap);
    // {0} takes the part's display name here and not a number as in the other tasks.
    EXPECT_EQ(task->GetMessage(), "Wear Red cap");
    EXPECT_EQ(task->GetSecParram(), kCap);

    // A drawn part: 1 .. count - 2.
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        task->GenSecparram();
        seen.insert(task->secondParram);
    }
    // Both ends have to turn up in 300 draws. That is near certain while the fixture has few skin
    // parts; with many more, an end could be missed by chance.
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), SkinController::Instance()->FullSkinPartCount(0) - 2);
}

// Activation writes the worn hair to PlayerPrefs, and each event compares the hair worn at that
// moment with the stored one. The stored value outlives the challenge.
TEST_F(TasksTest, HaircutTaskCountsOnlyInAnotherHairThanAtActivation) {
    PlayerInfo* p = StartRun();
    auto* hair = Template<MRunWithDifferentHair>("RunWithAnotherHaircut", K::runWAHC);
    engine::Transform* holder = engine::GameObject::Create("Holder")->transform();
    MChallange c(0, hair, nullptr, false, 1, 2, 0);
    c.Activate(holder);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(MRunWithDifferentHair::kHairKey), kHairAnn);
    c.Add(MParameter(K::runWAHC, 1)); // same hair as at activation
    EXPECT_EQ(c.GetValue(), 0);
    p->skinParts.Set(SkinPartType::HAIR, kHairWild);
    c.Add(MParameter(K::runWAHC, 1));
    EXPECT_EQ(c.GetValue(), 1);

    // Without a worn hair the stored one stays.
    p->skinParts.Remove(SkinPartType::HAIR);
    // Activating with no hair worn must not overwrite the key. It still holds the hair from the
    // first activation, as wearing another one later did not write to it either.
    MChallange other(0, hair, nullptr, false, 1, 2, 0);
    other.Activate(holder);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(MRunWithDifferentHair::kHairKey), kHairAnn);
}

TEST_F(TasksTest, TextsAreTranslatedOnceAndTakeInARunForPerRoundChallenges) {
    auto* loc = engine::GameObject::Create("Loc")->AddComponent<LocalizationController>();
    loc->localStrs = {{"TASK_J", "Make {0} jumps"}, {"IN_A_RUN", "in one run"}, {"SHORT_J", "{0} jumps"}};
    auto* jumps = Template("Jumps", K::jumps, [](MTask& t) {
        t.message = "TASK_J";
        // Both curves are flat, so the level of 3 does not matter and the target shows which curve
        // was used: 12 for a per-round challenge, 40 for a global one.
        t.progressLocalCurve = engine::AnimationCurve({{0, 12}, {10, 12}});
        t.progressCurve = engine::AnimationCurve({{0, 40}, {10, 40}});
    });
    engine::Transform* holder = engine::GameObject::Create("Holder")->transform();
    MChallange perRound(3, jumps, nullptr, true, 1);
    perRound.Activate(holder);
    EXPECT_EQ(perRound.GetMessage(), "Make 12 jumps in one run");
    EXPECT_EQ(perRound.GetMainMessageOnly(), "Make 12 jumps in one run"); // no short text: the full one
    MChallange global(3, jumps, nullptr, false, 1);
    global.Activate(holder);
    global.taskRef()->shortMessage = "SHORT_J";
    // The short text is set as a key after activation, so the mark for texts already translated is
    // cleared to have the next read translate it.
    global.taskRef()->islocilize = false;
    EXPECT_EQ(global.GetMessage(), "Make 40 jumps ");
    EXPECT_EQ(global.GetMainMessageOnly(), "40 jumps ");

    // A broken format gives "" and a logged error, never a half text.
    global.taskRef()->message = "Make {1} jumps";
    // {1} asks for a second argument, but this text is given only one.
    EXPECT_EQ(global.GetMessage(), "");
    EXPECT_TRUE(LoggedError("MChallange.GetMessage"));
}

} // namespace
