/*
 * Follows challenges through their whole life in the controller: handed out from the chain, fed by
 * race events, saved, loaded, completed and replaced. Events enter by the static calls and reach
 * the current challenges, where sub factors can hold some of them back; progress comes out as
 * toasts, stars and levels. Saved state lives in the two preference stores, so tests that need a
 * certain past write it before the controller starts. Completed challenges are exchanged on load
 * or in the menu, but stay in place during a race.
 */
#include "tests/missions/MissionsFixture.h"

#include "game/missions/MChallange.h"
#include "game/missions/MRunWithSkinPartTask.h"
#include "game/missions/MSubInAir.h"
#include "game/race/GameController.h"

#include <algorithm>
#include <set>

namespace {

// Builds small templates in place of shipped ones. They have to exist before the controller
// starts, and a test that restarts the game must make them again, because loading looks them up by
// id.
class ControllerTest : public MissionsTest {
protected:
    void SetUp() override {
        MissionsTest::SetUp();
        profile = StartRun();
        ChainTemplates();
        GenericTemplates();
    }
    static std::vector<int> Limits(MTaskController* c) {
        std::vector<int> out;
        for (const auto& ch : c->currentChallanges) out.push_back(ch->GetLimmit());
        return out;
    }
    static IMChallange* Find(MTaskController* c, const std::string& name) {
        // Relies on names and challenges sharing one order. The result is null for an unknown name
        // and the first match for a repeated one. The controller's list keeps ownership, so the
        // pointer lasts only until that challenge is replaced.
        std::vector<std::string> names = CurrentTaskNames(c);
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return c->currentChallanges[i].get();
        return nullptr;
    }
    PlayerInfo* profile = nullptr;
};

TEST_F(ControllerTest, ANewPlayerStartsWithTheFirstThreeChainChallenges) {
    MTaskController* c = StartController();
    std::vector<std::string> names = CurrentTaskNames(c);
    std::vector<std::string> sorted = names;
    // The controller shuffles the three, so only the set of names is fixed and the order is
    // compared apart.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"CollectSoulTask", "MakeJumpsTask", "UseAbilityTask"}));
    EXPECT_EQ(SPlayerPrefs::GetInt("preDefTaskPointer"), 3);
    EXPECT_EQ(c->preDefTaskPointer, 3);
    EXPECT_EQ(Find(c, "MakeJumpsTask")->GetLimmit(), 20);
    EXPECT_EQ(Find(c, "UseAbilityTask")->GetLimmit(), 5);
    EXPECT_EQ(Find(c, "CollectSoulTask")->GetLimmit(), 600);
    // The count sits in the plain store while the chain pointer sits in the other one; tests that
    // prepare a save must use the right store for each.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("chall"), 3);
    // Every task instance lives under the holder.
    EXPECT_EQ(c->taskHolder->childCount(), 3);
    EXPECT_EQ(c->taskHolder->gameObject()->name(), "TaskHolder");

    // Another seed shuffles the same three into another order at some point.
    std::set<std::vector<std::string>> orders{names};
    // Stops at the first order that differs from the one above, or after 11 seeds.
    for (uint32_t seed = 1; seed < 12 && orders.size() < 2; ++seed) {
        // Without this the saved three would be loaded again, and no new hand-out would take
        // place.
        engine::PlayerPrefs::DeleteAll();
        Clean();
        StartRun();
        ChainTemplates();
        GenericTemplates();
        // Seeded as late as possible, so that setting up the templates can't use up random numbers
        // before the shuffle.
        engine::Random::InitState(seed);
        orders.insert(CurrentTaskNames(StartController()));
    }
    EXPECT_GE(orders.size(), 2u);
}

TEST_F(ControllerTest, TheRaceReachesTheChallengesThroughItsSeam) {
    MTaskController* c = StartController();
    IMChallange* jumps = Find(c, "MakeJumpsTask");
    IMChallange* souls = Find(c, "CollectSoulTask");
    // As the racer will report them during a race.
    for (int i = 0; i < 19; ++i) ChallengeEvents::AddMData(ChallengeEvents::Kind::jumps, 1);
    // A double jump is a kind of its own and must not count as the twentieth jump: the value stays
    // at 19.
    ChallengeEvents::AddMData(ChallengeEvents::Kind::doubleJumps, 1);
    EXPECT_EQ(jumps->GetValue(), 19);
    ChallengeEvents::AddMData(ChallengeEvents::Kind::collectSoul, 250);
    ChallengeEvents::AddMData(ChallengeEvents::Kind::collectSoul, 400);
    // 250 and 400 make 650, but the value stops at the goal of 600.
    EXPECT_EQ(souls->GetValue(), 600);
    EXPECT_TRUE(souls->isCompleted());
    ChallengeEvents::AddMData(ChallengeEvents::Kind::jumps, 1);
    EXPECT_TRUE(jumps->isCompleted());
    EXPECT_EQ(profile->level(), 1);
    // Two completed challenges give a star each, and together they bring the player to level 1.
    EXPECT_EQ(profile->stars, 2.0f);
    // Toasts name the challenge's position.
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back().id, c->GetChallangeID(jumps));
    EXPECT_EQ(toasts.back().progress, "20 / 20");
}

TEST_F(ControllerTest, EventsInOneFrameArriveInTheirOrder) {
    MTaskController* c = StartController();
    IMChallange* use = Find(c, "UseAbilityTask");
    std::vector<std::string> progress;
    // Takes the place of the toast hook and keeps just the progress text, in the order of arrival.
    ChallengeScreens::showChallengeToast = [&](const std::string&, const std::string& p, int, float) {
        progress.push_back(p);
    };
    MTaskController::AddMData(MParameter(K::useAbility, 2));
    MTaskController::AddMData(MParameter(K::useAbility, 3));
    // Both reports come within one frame, yet each gives its own toast. Adding them up first would
    // leave only "5 / 5".
    EXPECT_EQ(progress, (std::vector<std::string>{"2 / 5", "5 / 5"}));
    EXPECT_TRUE(use->isCompleted());
}

TEST_F(ControllerTest, SubFactorsDecideWhichChallengesCount) {
    auto* sub = SubTemplate("CharacterIs", [](MSubTask& s) {
        s.MSubParamName = "character";
        s.subCompare = MSubTask::SubCompare::COMPARE_EQUAL;
        s.loadID = 7;
    });
    MTask* gems = Template("Gems", K::gems, [](MTask& t) {
        t.isGeneric = false;
        t.loadID = 40;
    });
    // A saved challenge with the sub task, its sub value 3.
    engine::PlayerPrefs::SetInt("chall", 1);
    // Each saved challenge is a group of keys that begin with its index. The template and the sub
    // task are stored by id, so these must match the loadID values above.
    SPlayerPrefs::SetInt("0limmit", 10);
    SPlayerPrefs::SetInt("0taskRef", gems->loadID);
    SPlayerPrefs::SetInt("0subTaskRef", sub->loadID);
    SPlayerPrefs::SetInt("0subValue", 3);
    MTaskController* c = StartController();
    IMChallange* ch = c->GetChallange(0);
    // The macro ends the test if the sub task wasn't found, since the lines below read through it.
    ASSERT_TRUE(ch && ch->subTaskRef());
    MTaskController::AddMData(MParameter(K::gems, 1)); // factor never set: EQUAL fails
    EXPECT_EQ(ch->GetValue(), 0);
    // The factor now exists but is 2, while the saved challenge asks for 3, so the gem still
    // doesn't count.
    ChallengeEvents::AddMSubFactor("character", 2);
    MTaskController::AddMData(MParameter(K::gems, 1));
    EXPECT_EQ(ch->GetValue(), 0);
    MTaskController::AddMSubFactor("character", 3);
    MTaskController::AddMData(MParameter(K::gems, 1));
    EXPECT_EQ(ch->GetValue(), 1);
    bool exists = false;
    EXPECT_EQ(c->GetSubFactor("character", exists), 3.0f);
    EXPECT_TRUE(exists);
    MTaskController::RemoveMSubFactor("character");
    // A removed factor reads as -1, and the flag is what tells it from a factor that really holds
    // -1.
    EXPECT_EQ(c->GetSubFactor("character", exists), -1.0f);
    EXPECT_FALSE(exists);
    // The controller filled the list up to three. With the factor gone, the two without a sub task
    // remain valid.
    EXPECT_EQ(c->challangeValidBySubs.size(), 2u);
    // A factor never set lets NOT_EQUAL pass.
    c->GetChallange(0)->subTaskRef()->subCompare = MSubTask::SubCompare::COMPARE_NOT_EQUAL;
    // Changing the comparison by hand doesn't refresh the valid list, so it has to be worked out
    // again.
    c->UpdateTaskAllow();
    EXPECT_EQ(c->challangeValidBySubs.size(), 3u);
}

TEST_F(ControllerTest, TheInAirFactorFollowsTheLocalRacer) {
    SubTemplate<MSubInAir>("InAir", [](MSubTask& s) {
        s.MSubParamName = "inAir";
        s.loadID = 3;
    });
    Template("Gems", K::gems, [](MTask& t) {
        t.isGeneric = false;
        t.loadID = 40;
    });
    engine::PlayerPrefs::SetInt("chall", 1);
    SPlayerPrefs::SetInt("0limmit", 10);
    SPlayerPrefs::SetInt("0taskRef", 40);
    SPlayerPrefs::SetInt("0subTaskRef", 3);
    // Asks for the factor to be 1, so gems count only while the racer is in the air.
    SPlayerPrefs::SetInt("0subValue", 1);
    MTaskController* c = StartController();
    auto* racer = engine::GameObject::Create("Racer")->AddComponent<CharAvatar>();
    PhotonController::Instance()->myAvatar = racer;
    Frames();
    // Starts as true so that the false below must have been written by the call.
    bool exists = true;
    c->GetSubFactor("inAir", exists);
    EXPECT_FALSE(exists);   // on the ground from the start: nothing changed
    racer->jumpTime = 0.0f; // rising: inside the jump arc
    // The factor is renewed as frames run, so a change to the racer shows only after one has
    // passed.
    Frames();
    EXPECT_EQ(c->GetSubFactor("inAir", exists), 1.0f);
    MTaskController::AddMData(MParameter(K::gems, 2));
    EXPECT_EQ(c->GetChallange(0)->GetValue(), 2);
    // One second beyond the jump's length ends the arc. The factor then drops to 0 but isn't
    // removed.
    racer->jumpTime = racer->jumpDuration + 1.0f; // past the arc
    Frames();
    EXPECT_EQ(c->GetSubFactor("inAir", exists), 0.0f);
    MTaskController::AddMData(MParameter(K::gems, 2));
    // The second pair of gems arrives on the ground, so the value stays at 2 and doesn't rise to
    // 4.
    EXPECT_EQ(c->GetChallange(0)->GetValue(), 2);
}

TEST_F(ControllerTest, ChallengesSurviveARestart) {
    MTaskController* c = StartController();
    MTaskController::AddMData(MParameter(K::jumps, 7));
    MTaskController::AddMData(MParameter(K::useAbility, 5)); // completed, replaced on load
    // Noted before saving, while the completed challenge still holds its place, so that the order
    // can be compared after loading.
    std::vector<std::string> names = CurrentTaskNames(c);
    profile->Serrialize(true); // the profile's save writes the challenges through its hook

    // A restart keeps the saved preferences but not the templates, which are made again before the
    // controller loads.
    profile = Restart();
    ChainTemplates();
    GenericTemplates();
    c = StartController();
    std::vector<std::string> after = CurrentTaskNames(c);
    ASSERT_EQ(after.size(), 3u);
    // The two open ones keep their place and progress; the completed one gave way to chain entry 4.
    size_t use = std::find(names.begin(), names.end(), "UseAbilityTask") - names.begin();
    // Leaves the two open challenges in their old order. Had the completed one been in the middle,
    // the first and third would now stand side by side.
    names.erase(names.begin() + static_cast<long>(use));
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 2), names);
    EXPECT_EQ(after[2], "FinishWithTask");
    EXPECT_EQ(c->GetChallange(2)->taskRef()->GetSecParram(), 3);
    EXPECT_EQ(Find(c, "MakeJumpsTask")->GetValue(), 7);
    EXPECT_EQ(c->preDefTaskPointer, 4);
    EXPECT_EQ(SPlayerPrefs::GetInt("preDefTaskPointer"), 4);
}

TEST_F(ControllerTest, AGeneratedSkinPartChallengeKeepsItsPartAcrossARestart) {
    // Sets the chain as used up, so the controller fills its places from the generic templates.
    SPlayerPrefs::SetInt("preDefTaskPointer", MTaskController::kChainLength);
    MTask* part = Template<MRunWithSkinPartTask>("WearPart", K::runWithSkinPart, [](MTask& t) {
        // Keeps this template out of the random draw; the test puts its challenge in by hand.
        t.isGeneric = false;
        t.loadID = 90;
    });
    MTaskController* c = StartController();
    auto made = std::make_shared<MChallange>(3, part, nullptr, false, 1);
    made->Activate(c->taskHolder.get());
    // Draws the wanted part at random. It follows activation because the value belongs to the
    // challenge's own task, which is read back on the next line.
    made->GenSecParram();
    int target = made->taskRef()->GetSecParram();
    c->currentChallanges[0] = made;
    // Saved directly here, without going through the profile.
    c->Serialize();
    Restart();
    ChainTemplates();
    GenericTemplates();
    Template<MRunWithSkinPartTask>("WearPart", K::runWithSkinPart, [](MTask& t) {
        t.isGeneric = false;
        t.loadID = 90;
    });
    c = StartController();
    // The part was random, so an equal value shows that it was loaded and not drawn again.
    EXPECT_EQ(c->GetChallange(0)->taskRef()->GetSecParram(), target);
}

TEST_F(ControllerTest, AChallengeOfAnUnknownTemplateIsDroppedNextFrame) {
    // Gives the template a new id, so that the third record finds it by 500 while the first asks
    // for 999 and finds nothing.
    engine::Resources::Load<MTask>("Tasks/MakeJumpsTask")->loadID = 500;
    engine::PlayerPrefs::SetInt("chall", 3);
    for (int i = 0; i < 3; ++i) {
        SPlayerPrefs::SetInt(std::to_string(i) + "limmit", 10 + i);
        SPlayerPrefs::SetInt(std::to_string(i) + "taskRef", i == 0 ? 999 : 500);
    }
    SPlayerPrefs::SetInt("1type", 1); // not a challenge record: skipped
    // Created by hand so that the test controls the first frame, in which loading, filling up and
    // clean-up follow one another.
    engine::GameObject::Create("MTaskController")->AddComponent<MTaskController>();
    MTaskController* c = MTaskController::Instance();
    Frames(); // loads 0 and 2, then tops up to three
    EXPECT_TRUE(LoggedError("no task template with id 999"));
    EXPECT_EQ(c->GetChallangeCount(), 2); // the orphan went at the frame's clean-up
    // The survivor is the record with index 2, whose limit is 10 + 2. It moves up to the first
    // place because the orphan ahead of it is gone.
    EXPECT_EQ(c->GetChallange(0)->GetLimmit(), 12);
    EXPECT_EQ(c->GetChallange(1)->GetLimmit(), 20); // the first chain entry
    EXPECT_EQ(c->GetChallange(5), nullptr);
    EXPECT_EQ(c->GetChallange(-1), nullptr);
    Frames();
    // The orphan leaves nothing behind under the holder once another frame has passed.
    EXPECT_EQ(c->taskHolder->childCount(), 2);
}

TEST_F(ControllerTest, BadSavedCountsAreBounded) {
    // A loop that trusted this count would try two billion records; the controller has to log the
    // number and fall back to a normal start.
    engine::PlayerPrefs::SetInt("chall", 2000000000);
    engine::PlayerPrefs::SetInt("clst_c", -5);
    SPlayerPrefs::SetInt("preDefTaskPointer", 77);
    MTaskController* c = StartController();
    EXPECT_TRUE(LoggedError("saved challenge count"));
    EXPECT_TRUE(LoggedError("saved chain pointer"));
    EXPECT_EQ(c->GetChallangeCount(), 3);
    // A pointer past the end is pulled back to the end and not to 0, so the chain isn't handed out
    // a second time.
    EXPECT_EQ(c->preDefTaskPointer, MTaskController::kChainLength);
}

TEST_F(ControllerTest, NothingIsRebuiltDuringARace) {
    MTaskController* c = StartController();
    GameController::Instance();
    Frames(); // the controller's first frame shows the main menu; the race comes after it
    GameController::Instance()->gameState = GameController::GameState::GAME_PLAY;
    // Walks over a copy, so the loop stays valid even if a skip changes the controller's list.
    for (const auto& ch : std::vector(c->currentChallanges)) ch->Skip();
    IMChallange* old = c->GetChallange(0);
    Frames(3);
    // All three are finished, but three frames of racing leave the same object in the first place.
    EXPECT_EQ(c->GetChallange(0), old);
    EXPECT_EQ(c->GetChallangeID(old), 0);
    GameController::Instance()->gameState = GameController::GameState::GAME_MAIN_MENU;
    Frames();
    EXPECT_EQ(c->GetChallangeCount(), 3);
    // From here on the old pointer serves only as a key to look up; the test doesn't read through
    // it, since its challenge has been replaced.
    EXPECT_EQ(c->GetChallangeID(old), -1);
    EXPECT_FALSE(c->IsChallangeExist(old));
    // All three places were refilled from the chain, which moves the pointer from 3 to 6.
    EXPECT_EQ(c->preDefTaskPointer, 6);
}

TEST_F(ControllerTest, TheMenuStateClosesTheRoundReplacesAndSnapshots) {
    MTaskController* c = StartController();
    int snapshots = 0;
    ChallengeScreens::snapshotLevelSetting = [&] { ++snapshots; };
    MTaskController::AddMData(MParameter(K::useAbility, 5));
    // No frame runs after this call, so the replacement and the snapshot both have to happen
    // within it.
    ChallengeEvents::UpdateChallangeMenuState();
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(c->GetChallangeCount(), 3);
    // Only the completed challenge was exchanged, so the pointer moves by one.
    EXPECT_EQ(c->preDefTaskPointer, 4);
    std::vector<std::string> names = CurrentTaskNames(c);
    EXPECT_EQ(std::count(names.begin(), names.end(), "UseAbilityTask"), 0);
}

TEST_F(ControllerTest, ARandomTextFallsBackToTheReminderKey) {
    MTaskController* c = StartController();
    EXPECT_EQ(c->GetRndChallangeMess().substr(0, 3), "Do ");
    // With no challenge to name, the controller must return a key that still has a text instead of
    // picking from an empty list.
    c->currentChallanges.clear();
    EXPECT_EQ(c->GetRndChallangeMess(), "NOTIFY_6");
}

} // namespace
