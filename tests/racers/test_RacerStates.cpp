// The racer's state machine on one client: jumps and their retry window, fall detection, death,
// resurrection and immortality, the start and the finish, and what a mirror copy does with messages.

#include "tests/racers/RacerFixture.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioOutput.h"
#include "game/foundation/SoundController.h"
#include "engine/render/Camera.h"
#include "game/race/FallDownArea.h"
#include "game/race/MainCamera.h"
#include "game/racers/SoulFly.h"
#include "game/racers/SoulResurect.h"

#include <cmath>

namespace {

// Drives a racer through its states by calling its actions and messages directly and letting
// simulated time pass. Runner gives a racer already running, Racer one still idle, and a third
// argument of false makes it a copy whose own client is elsewhere. Timing checks come in pairs,
// just before and just after a limit, so changing a duration in the racer means moving both sides.
class RacerStates : public RacerFixture {
protected:
    // The racer is left in the air off a platform.
    static void OffThePlatform(CharAvatar* r, float vy) {
        // Sets only the flag and the speed; the racer's FixedUpdate has to turn them into a fall.
        r->isFallFromPlatform = true;
        r->myRigitBody2D->SetVelocity({0.0f, vy});
    }
    // Builds a fall area with its respawn point as a child. The delay is added to the length of
    // the death before the racer returns.
    static FallDownArea* Pit(engine::Vector3 respawn, float delay) {
        engine::GameObject* go = engine::GameObject::Create("Pit");
        auto* area = go->AddComponent<FallDownArea>();
        engine::GameObject* point = engine::GameObject::Create("Respawn", go->transform());
        point->transform()->SetPosition(respawn);
        area->respawnPoint = point->transform();
        area->additionalDeathDelay = delay;
        return area;
    }
};

TEST_F(RacerStates, ANewRacerWaitsIdleFarOffTheRoadOnAKinematicBody) {
    CharAvatar* r = Racer("New", {0, 0});
    r->transform()->SetPosition({CharAvatar::kStartX, 0, 0}); // the fixture placed it for the road tests
    EXPECT_EQ(r->characterState, State::IDLE);
    EXPECT_EQ(r->finishPlace, -1);
    EXPECT_TRUE(r->myRigitBody2D->isKinematic());
    Frames();
    // Alpha 0 hides the normal look. ShowEndFromPortal brings it to 1 and starts the same
    // immortality that follows a resurrection.
    EXPECT_FLOAT_EQ(r->alpha, 0.0f) << "in the soul look until the arrival ends";
    r->ShowEndFromPortal();
    Frames();
    EXPECT_FLOAT_EQ(r->alpha, 1.0f);
    EXPECT_TRUE(r->isResurecting) << "the arrival gives immortality";
}

TEST_F(RacerStates, AJumpFollowsItsArcAndASecondJumpInTheAirTakesTheSecondCurve) {
    CharAvatar* r = Runner();
    // Straight lines replace the real curves so that heights can be worked out: the first ends at
    // full height, the second at half.
    r->jumpCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    r->secondJumpCurve = engine::AnimationCurve::Linear(0, 0, 1, 0.5f);
    int starts = 0, ends = 0;
    r->onJumpStartEvent.push_back([&](int) { ++starts; });
    r->onJumpEndEvent = [&](int) { ++ends; };
    r->JumpAction();
    EXPECT_EQ(r->characterState, State::JUMP);
    EXPECT_EQ(r->jumpCount, 1);
    EXPECT_FALSE(r->isGroundRiched);
    EXPECT_FLOAT_EQ(r->myRigitBody2D->gravityScale(), 0.0f);
    EXPECT_TRUE(r->IsJumpingUp());
    Frames(3);
    // Three frames are 0.05 s of a 0.15 s rise to 1.5, so the racer is a third of the way up, at
    // 0.5.
    EXPECT_NEAR(Y(r), 1.5f * (3.0f / 60.0f) / 0.15f, 1e-4f);
    Frames(9);
    EXPECT_FLOAT_EQ(Y(r), 1.5f);
    EXPECT_FALSE(r->IsJumpingUp());
    EXPECT_FLOAT_EQ(r->myRigitBody2D->gravityScale(), 1.0f) << "gravity back once the arc ends";
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);

    r->JumpAction(); // in the air: the second jump, from where the racer is
    EXPECT_EQ(r->jumpCount, 2);
    Frames(12);
    // The second arc starts from the height already reached: 1.5 + 0.75 = 2.25.
    EXPECT_FLOAT_EQ(Y(r), 1.5f + 1.5f * 0.5f);
    EXPECT_EQ(starts, 1) << "only a first jump announces itself";
    r->JumpAction(); // a third is refused and waits
    EXPECT_EQ(r->jumpCount, 2);
    // A refused jump sets jumpRetry to 0, from where it measures the wait; -1 means that no jump
    // is waiting.
    EXPECT_FLOAT_EQ(r->jumpRetry, 0.0f);
}

TEST_F(RacerStates, ARefusedJumpIsRetriedForAFifthOfASecond) {
    for (bool landInTime : {true, false}) {
        CharAvatar* r = Runner(landInTime ? "InTime" : "TooLate");
        r->JumpAction();
        r->JumpAction();
        r->JumpAction(); // two jumps used: the window opens
        ASSERT_GE(r->jumpRetry, 0.0f);
        // The two waits lie on either side of the 0.2 s window. Landing itself leaves the racer in
        // RUN; the waiting jump starts only with the next frame, as a first jump, because the
        // ground set the count back to 0.
        RunFor(landInTime ? 0.15f : 0.25f);
        r->SetGroundRiched();
        EXPECT_EQ(r->characterState, State::RUN);
        Frames();
        EXPECT_EQ(r->characterState, landInTime ? State::JUMP : State::RUN) << landInTime;
        EXPECT_EQ(r->jumpCount, landInTime ? 1 : 0);
        // The window closes both when the jump is used and when it runs out, so an old request
        // cannot fire on a later landing.
        EXPECT_FLOAT_EQ(r->jumpRetry, -1.0f);
    }
    // Climbing refuses too; idle, dead and finished racers neither jump nor wait.
    CharAvatar* climber = Runner("Climber");
    // Climbing leaves the state at RUN but still opens the window, unlike the three states below,
    // which keep jumpRetry at -1.
    climber->isClimb = true;
    climber->JumpAction();
    EXPECT_EQ(climber->characterState, State::RUN);
    EXPECT_FLOAT_EQ(climber->jumpRetry, 0.0f);
    CharAvatar* idle = Racer("Idle", {0, 0});
    CharAvatar* dead = Runner("Dead");
    dead->DieAction(Death::JUMP_DEATH);
    CharAvatar* done = Runner("Done");
    done->SetForceFinishAction();
    for (CharAvatar* r : {idle, dead, done}) {
        const State before = r->characterState;
        r->JumpAction();
        EXPECT_EQ(r->characterState, before);
        EXPECT_FLOAT_EQ(r->jumpRetry, -1.0f);
    }
}

// There are two ways into a fall: ten steps at a small vertical speed, or one step below -3.5. At
// -2 neither applies, so the racer is not falling even after 30 steps.
TEST_F(RacerStates, FallDetectionCountsTenStepsUnlessTheRacerFallsFast) {
    struct Case {
        float vy;
        int stepsToFall; // 0: never within 30 steps
    };
    for (Case c : {Case{0.0f, 10}, Case{-0.4f, 10}, Case{-2.0f, 0}, Case{-3.6f, 1}, Case{-9.0f, 1}}) {
        CharAvatar* r = Runner("Faller");
        OffThePlatform(r, c.vy);
        int fellAt = 0;
        for (int step = 1; step <= 30 && !fellAt; ++step) {
            // Called directly rather than through frames, so the steps can be counted exactly and
            // the speed stays as set, apart from the cap.
            r->FixedUpdate();
            if (r->isFallDown) fellAt = step;
        }
        EXPECT_EQ(fellAt, c.stepsToFall) << c.vy;
        // The case of -9 is the one that needs the cap: its speed must be brought up to -4 or
        // slower.
        EXPECT_GE(r->myRigitBody2D->velocity().y, -4.0f) << "the fall speed is capped";
        if (c.vy == -2.0f) {
            r->myRigitBody2D->SetVelocity({0.0f, -3.6f});
            r->FixedUpdate();
            EXPECT_TRUE(r->isFallDown) << "once it drops below -3.5";
        }
        r->gameObject()->SetActive(false);
    }
}

TEST_F(RacerStates, AJumpSoonAfterRunningOffIsAFirstJumpAndLaterTheSecond) {
    CharAvatar* soon = Runner("Soon");
    OffThePlatform(soon, 0.0f);
    // Nine steps are one short of a fall, so the jump still counts as the first and a second one
    // remains.
    for (int i = 0; i < 9; ++i) soon->FixedUpdate();
    soon->JumpAction();
    EXPECT_EQ(soon->jumpCount, 1);

    CharAvatar* late = Runner("Late");
    OffThePlatform(late, 0.0f);
    // The tenth step makes it a fall, which uses up the first jump: the count goes straight to 2,
    // on the second curve.
    for (int i = 0; i < 10; ++i) late->FixedUpdate();
    ASSERT_TRUE(late->isFallDown);
    late->JumpAction();
    EXPECT_EQ(late->jumpCount, 2) << "the air jump";
    EXPECT_EQ(late->curentJumpCurve, &late->secondJumpCurve);
    late->JumpAction();
    EXPECT_EQ(late->jumpCount, 2) << "and no more until the ground";
}

// A dead racer accepts only a fall. That sets the death's clock back to zero but keeps the
// statistic at 1, so falling into a pit after a hit counts as one death.
TEST_F(RacerStates, HitsAreRefusedWhileDeadAFallRestartsTheDeathWithoutASecondCount) {
    MakeLevel();
    CharAvatar* r = Runner();
    EXPECT_TRUE(r->DieAction(Death::JUMP_DEATH));
    EXPECT_EQ(r->characterState, State::DIE);
    EXPECT_EQ(r->charStatistic.totalDeath.GetValue(), 1);
    EXPECT_TRUE(r->soulResurect) << "a visible death shows the soul";
    EXPECT_FALSE(r->DieAction(Death::NONE));
    EXPECT_FALSE(r->HitAction(Death::JUMP_DEATH, r->photonID + 1)) << "another racer's hit";
    RunFor(0.5f);
    EXPECT_TRUE(r->DieAction(Death::FALL_DEATH));
    EXPECT_NEAR(r->lastStateDuration, 0.0f, 1e-6f);
    EXPECT_EQ(r->charStatistic.totalDeath.GetValue(), 1);
    EXPECT_TRUE(r->myRigitBody2D->isKinematic());
    // 1.4 s after the first death but 0.9 s after the fall. The racer stays dead because the one
    // second is measured from the restart.
    RunFor(0.9f);
    EXPECT_EQ(r->characterState, State::DIE) << "the death started again";
    RunFor(0.2f);
    EXPECT_EQ(r->characterState, State::RUN) << "resurrected, and running at once on its own client";
    // RUN was reached through RESURECT within the same short wait, which the previous state still
    // shows.
    EXPECT_EQ(r->prevState, State::RESURECT);
}

TEST_F(RacerStates, AFallAreaDeathWaitsItsDelayThenTheRacerComesBackImmortalAtItsPoint) {
    MakeLevel();
    CharAvatar* r = Runner("Faller", {10, -6});
    int resurrections = 0;
    r->onResurectEvent = [&](int) { ++resurrections; };
    Pit({20, 3, 0}, 1.0f)->HitObstacle(r);
    ASSERT_EQ(r->characterState, State::DIE);
    EXPECT_EQ(r->syncRespawnPos, (engine::Vector3{20, 3, 0}));
    ASSERT_TRUE(r->Soul());
    // One second of death plus the area's one second. The soul's flight has to match the racer's
    // wait, or it would arrive at another time than the racer.
    EXPECT_FLOAT_EQ(r->Soul()->maxDuration, 2.0f) << "the soul flies for the death and the area's delay";
    Frames();
    EXPECT_FLOAT_EQ(r->resurectMask, std::log(1.06f) / engine::Mathf::PI + 1.0f) << "full blend for the delay";
    // Together with the frame before, this stops just short of the 2 s; the next 0.2 s crosses
    // them.
    RunFor(1.85f);
    EXPECT_EQ(r->characterState, State::DIE);
    RunFor(0.2f);
    EXPECT_EQ(r->characterState, State::RUN);
    EXPECT_EQ(resurrections, 1);
    EXPECT_FLOAT_EQ(r->transform()->position().x, 20);
    EXPECT_FLOAT_EQ(r->transform()->position().y, 3);
    // The area and the respawn position are cleared on return, so a later death elsewhere does not
    // bring the racer back to this pit.
    EXPECT_FALSE(r->lastFallDownArea);
    EXPECT_EQ(r->syncRespawnPos, engine::Vector3{});
    EXPECT_FALSE(r->myRigitBody2D->isKinematic());

    // Immortal: no hits, no shots, but a fall still kills.
    EXPECT_TRUE(r->isResurecting);
    EXPECT_FALSE(r->DieAction(Death::JUMP_DEATH));
    EXPECT_FALSE(r->IsCanBeShotAt());
    // Stops just inside the immortality; the next 0.2 s passes its end, after which the racer can
    // be shot at and killed again.
    RunFor(r->immortalInterval - 0.1f);
    EXPECT_TRUE(r->isResurecting);
    RunFor(0.2f);
    EXPECT_FALSE(r->isResurecting);
    EXPECT_EQ(r->characterState, State::RUN);
    EXPECT_FLOAT_EQ(r->alpha, 1.0f);
    EXPECT_TRUE(r->IsCanBeShotAt());
    EXPECT_TRUE(r->DieAction(Death::NONE));
}

TEST_F(RacerStates, TheLocalRacersDeathAlwaysSoundsAnotherRacersOnlyForAnObstacle) {
    engine::NullAudioOutput& out = engine::AudioSystem::Get().UseNullOutput();
    ASSERT_NE(SoundController::Instance(), nullptr);
    MakeLevel();
    auto died = [&](CharAvatar* r, Death how) {
        // The death voice can be either of two clips, so both are counted together and compared
        // before and after.
        const size_t before = out.PlayedClip("voice_male_die_1").size() + out.PlayedClip("voice_male_die_2").size();
        r->DieAction(how);
        Frames();
        return out.PlayedClip("voice_male_die_1").size() + out.PlayedClip("voice_male_die_2").size() > before;
    };
    // Being a bot does not matter here, only not being the local player: the kind of death then
    // decides whether it is heard.
    CharAvatar* bot = Runner("Bot");
    bot->isLocalPlayer = false;
    bot->isBot = true;
    EXPECT_FALSE(died(bot, Death::NONE)) << "an ability's kill of another racer is silent";
    CharAvatar* other = Runner("Other");
    other->isLocalPlayer = false;
    other->isBot = true;
    EXPECT_TRUE(died(other, Death::FALL_DEATH));
    EXPECT_TRUE(died(Runner("Local"), Death::NONE)) << "forced past the limit on the others' sounds";
}

TEST_F(RacerStates, ADeathOutOfViewShowsNoSoulAndHidesTheRacer) {
    MakeLevel({0, -100, 10, 200});
    struct Case {
        float x;
        bool shown;
    };
    // The view includes its left edge and excludes its right one: 0.0 and 19.9 show the soul, -0.5
    // and 20.0 do not.
    for (Case c : {Case{-0.5f, false}, Case{0.0f, true}, Case{19.9f, true}, Case{20.0f, false}}) {
        CharAvatar* r = Runner("Racer", {c.x, 0});
        r->DieAction(Death::JUMP_DEATH);
        EXPECT_EQ(static_cast<bool>(r->soulResurect), c.shown) << c.x;
        EXPECT_FLOAT_EQ(r->alpha, c.shown ? 1.0f : 0.0f) << c.x;
        EXPECT_EQ(r->syncRespawnPos, r->transform()->position()) << "without a fall area it comes back where it fell";
    }
}

TEST_F(RacerStates, TheRunStartsWithImmortalityAndEndsItsStartPhaseAfterTheSyncDelay) {
    CharAvatar* r = Racer("Starter", {0, 0});
    Frames();
    r->ShowUpFromPortal();
    ASSERT_TRUE(r->Soul());
    // The pointer is taken before BeginRunAction, because the racer lets go of its soul there
    // while the soul itself flies on, faster.
    auto* fly = dynamic_cast<SoulFly*>(r->Soul());
    ASSERT_NE(fly, nullptr) << "the arrival soul";
    r->BeginRunAction();
    EXPECT_EQ(r->characterState, State::RUN);
    EXPECT_TRUE(r->isStartRun);
    EXPECT_TRUE(r->isShowEnded);
    EXPECT_TRUE(r->isResurecting);
    EXPECT_TRUE(fly->forceSpeed) << "a soul still flying hurries";
    EXPECT_FALSE(r->soulResurect);
    EXPECT_FALSE(r->myRigitBody2D->isKinematic());
    // The start phase lasts about 5 s; 4.9 s is still inside it and 5.1 s is past it.
    RunFor(4.9f);
    EXPECT_TRUE(r->isStartRun);
    RunFor(0.2f);
    EXPECT_FALSE(r->isStartRun);
}

TEST_F(RacerStates, AFinishTakesTheNextPlaceAndAForceFinishTheRunningPlace) {
    Level* level = MakeLevel();
    CharAvatar* first = Runner("First");
    CharAvatar* second = Runner("Second");
    RunFor(2.0f);
    first->SetFinishAction();
    second->SetFinishAction();
    EXPECT_EQ(first->characterState, State::FINISH);
    EXPECT_EQ(first->finishPlace, 1);
    EXPECT_EQ(second->finishPlace, 2);
    EXPECT_NEAR(first->levelTime, 2.05f, 0.02f) << "the run's length, from its start";
    EXPECT_TRUE(first->isFinished());

    // Final: no request and no message changes it.
    first->RunAction();
    // FINISH is an end state for local requests and for messages alike. A RUN that arrives late
    // must not bring a finished racer back into the race.
    first->SendChangingState(static_cast<int>(State::RUN), 0);
    EXPECT_FALSE(first->DieAction(Death::FALL_DEATH));
    EXPECT_EQ(first->characterState, State::FINISH);

    CharAvatar* late = Runner("Late");
    // A forced finish keeps the place held while running, here 5. The level's counter stays at 3
    // after two normal finishes, so the next racer over the line is still third.
    late->place = 5;
    late->SetForceFinishAction();
    EXPECT_EQ(late->characterState, State::FINISH);
    EXPECT_EQ(late->finishPlace, 5);
    EXPECT_EQ(level->availableFinishPlace, 3) << "a forced finish takes no place of the level";
}

TEST_F(RacerStates, AFinishedRacerIsHeldNoLowerThanJustBelowTheCameraRail) {
    MakeLevel();
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    // The object stays inactive while it is put together, so the camera component is in place
    // before MainCamera becomes active.
    go->SetActive(false);
    go->AddComponent<engine::Camera>();
    auto* camera = go->AddComponent<MainCamera>();
    go->SetActive(true);
    // A flat rail at height 2, so the lowest allowed height is the same at each x on it.
    camera->cameraRail = engine::AnimationCurve::Linear(0, 2, 100, 2);
    GameController::Instance()->mainCamera = camera;
    CharAvatar* r = Runner("Finisher", {10, 5});
    r->SetFinishAction();
    Frames();
    EXPECT_FLOAT_EQ(Y(r), 5) << "above the rail it is left alone";
    EXPECT_FALSE(r->myRigitBody2D->isKinematic());
    r->transform()->SetPosition({10, -4, 0});
    Frames();
    // Raised from -4 to 1, one below the rail. The body turns kinematic only now, so that it does
    // not sink again.
    EXPECT_FLOAT_EQ(Y(r), 1);
    EXPECT_TRUE(r->myRigitBody2D->isKinematic());
}

TEST_F(RacerStates, AMirrorCopyAppliesMessagesAndDecidesNothing) {
    MakeLevel();
    CharAvatar* copy = Racer("Copy", {0, 0}, false);
    Frames();
    copy->SendChangingState(static_cast<int>(State::RUN), 0);
    copy->JumpAction();
    copy->SlideAction();
    // True here means that the hit was taken, not that the racer died: the state and the last
    // death type stay as they were. Callers cannot read a death from this value on a copy.
    EXPECT_TRUE(copy->DieAction(Death::NONE)) << "taken, but its own client decides";
    EXPECT_EQ(copy->characterState, State::RUN);
    EXPECT_EQ(copy->lastDeathType, Death::NONE);

    // The second value depends on the state. For JUMP it counts from 0, so 1 means the second jump
    // and sets jumpCount to 2; for DIE it is the type of death.
    copy->SendChangingState(static_cast<int>(State::JUMP), 1);
    EXPECT_EQ(copy->characterState, State::JUMP);
    EXPECT_EQ(copy->jumpCount, 2);
    copy->SendChangingState(static_cast<int>(State::DIE), static_cast<int>(Death::WALL_DEATH));
    EXPECT_EQ(copy->lastDeathType, Death::WALL_DEATH);
    // Longer than a local death lasts. A copy that resurrected by its own clock could disagree
    // with the client that owns the racer.
    RunFor(1.1f);
    EXPECT_EQ(copy->characterState, State::DIE) << "a copy waits for its resurrection message";
    copy->SendChangingState(static_cast<int>(State::RESURECT), 0);
    EXPECT_EQ(copy->characterState, State::RESURECT) << "and for its run";
    copy->SendChangingState(static_cast<int>(State::JUMP), 0);
    // END_RESURECT is a message and not a state to stay in: it ends the immortality and leaves the
    // jump running.
    copy->SendChangingState(static_cast<int>(State::END_RESURECT), 0);
    EXPECT_EQ(copy->characterState, State::JUMP) << "back to the state before, without its entry";
    EXPECT_FALSE(copy->isResurecting);

    // Values out of range are dropped with a logged line.
    engine::Log::Clear();
    copy->SendChangingState(10, 0);
    copy->SendChangingState(-1, 0);
    // The state is valid here but the death type is not. The whole message is dropped, so the
    // racer does not die with an unknown type.
    copy->SendChangingState(static_cast<int>(State::DIE), 4);
    EXPECT_EQ(copy->characterState, State::JUMP);
    EXPECT_TRUE(LogHas("is no state; dropped"));
    EXPECT_TRUE(LogHas("is no death type; dropped"));
}

TEST_F(RacerStates, AStartFromAnotherClientPullsTheIdleRacersHereAlong) {
    CharAvatar* mine = Racer("Mine", {0, 0});
    CharAvatar* copy = Racer("Copy", {0, 0}, false);
    // Registered as this client's own racer, so that a START for the copy has an idle local racer
    // to pull along.
    PhotonController::Instance()->myAvatar = mine;
    Frames();
    copy->SendChangingState(static_cast<int>(State::START), 0);
    EXPECT_EQ(mine->characterState, State::RUN);
    EXPECT_TRUE(mine->isStartRun);
    EXPECT_EQ(copy->characterState, State::RUN) << "begun here too";
    // A copy that already started waits in START for the RUN that follows.
    copy->SendChangingState(static_cast<int>(State::START), 0);
    // Nobody idle is left to start, so this time the copy keeps START until its RUN message
    // arrives.
    EXPECT_EQ(copy->characterState, State::START);
    copy->SendChangingState(static_cast<int>(State::RUN), 0);
    EXPECT_EQ(copy->characterState, State::RUN);
}

TEST_F(RacerStates, ASlideEndsWithItsAnimationAndDisAllowJumpWaitsForTheGround) {
    CharAvatar* r = Runner();
    r->SlideAction();
    EXPECT_EQ(r->characterState, State::SLIDE);
    RunFor(CharAvatar::kDefaultSlideLength + 0.05f);
    EXPECT_EQ(r->characterState, State::RUN);
    r->isGroundRiched = false;
    // The ban holds until SetGroundRiched. No frame runs between the calls below, so the jump at
    // the end comes from the last JumpAction and not from a retry.
    r->DisAllowJump();
    r->JumpAction();
    EXPECT_EQ(r->characterState, State::RUN);
    r->SetGroundRiched();
    r->JumpAction();
    EXPECT_EQ(r->characterState, State::JUMP);
}

} // namespace
