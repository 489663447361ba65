// Touches on the race screen from a scripted input source: the left third uses the ability, the rest
// jumps; one action per touch, two fingers at most, a stale finger does not eat the next tap.

#include "tests/racers/RacerFixture.h"

#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace {

// Drives TapController through injected touches and counts the outcome in two hooks. The hooks
// capture this, so they must not be called once the test object is gone.
class Taps : public RacerFixture {
protected:
    void SetUp() override {
        RacerFixture::SetUp();
        engine::Input::Reset();
        // A width of 1200 puts the edge of the left third at exactly x = 400.
        engine::Screen::SetResolution(1200, 600);
        GameController::Instance()->gameState = GameController::GameState::GAME_PLAY;
        taps = TapController::Instance();
        TapController::useAbility = [this] { ++abilities; };
        ChallengeEvents::addMData = [this](ChallengeEvents::Kind kind, int, int) {
            // A tap may be reported as a first or a double jump, and either counts as one jump
            // here.
            if (kind == ChallengeEvents::Kind::jumps || kind == ChallengeEvents::Kind::doubleJumps) ++jumps;
        };
        racer = Runner("Local");
        PhotonController::Instance()->myAvatar = racer;
    }
    void TearDown() override {
        engine::Input::Reset();
        RacerFixture::TearDown();
    }
    // One frame, with the racer back on the ground before it, so every tap that jumps is seen.
    void Frame() {
        racer->SetGroundRiched();
        Frames();
    }
    // Press and lift fall in separate frames, so the controller sees the finger both arrive and
    // leave.
    void Tap(int finger, float x) {
        engine::Input::InjectTouchDown(finger, {x, 300});
        Frame();
        engine::Input::InjectTouchUp(finger, {x, 300});
        Frame();
    }

    TapController* taps = nullptr;
    CharAvatar* racer = nullptr;
    int abilities = 0;
    int jumps = 0;
};

TEST_F(Taps, TheLeftThirdUsesTheAbilityAndTheRestJumps) {
    EXPECT_TRUE(taps->IsTapEnable());
    struct Case {
        float x;
        int abilities, jumps;
    };
    // 399.9 still belongs to the ability, while 400 itself already jumps.
    for (Case c : {Case{0, 1, 0}, Case{399.9f, 1, 0}, Case{400, 0, 1}, Case{1199, 0, 1}}) {
        abilities = jumps = 0;
        Tap(1, c.x);
        EXPECT_EQ(abilities, c.abilities) << c.x;
        EXPECT_EQ(jumps, c.jumps) << c.x;
        EXPECT_TRUE(taps->touchesList.empty()) << "the finger is forgotten when it lifts";
    }
}

TEST_F(Taps, AHeldFingerActsOnceAndAThirdFingerIsIgnored) {
    engine::Input::InjectTouchDown(1, {800, 300});
    Frame();
    ASSERT_EQ(jumps, 1);
    // Positions are kept as fractions of the screen, so x = 800 is stored as about 0.667.
    EXPECT_FLOAT_EQ(taps->touchesList.at(1).firstSwipePos.x, 800.0f / 1200.0f);
    for (int i = 0; i < 10; ++i) {
        engine::Input::InjectTouchMove(1, {900, 200});
        Frame();
    }
    EXPECT_EQ(jumps, 1);
    EXPECT_FLOAT_EQ(taps->touchesList.at(1).currentSwipePos.x, 900.0f / 1200.0f) << "the finger's latest place";

    // Finger 1 is still down, so finger 2 takes the last place. Finger 3 also lies in the left
    // third, and would raise the ability count to 2 if it were handled.
    engine::Input::InjectTouchDown(2, {100, 300});
    engine::Input::InjectTouchDown(3, {150, 300});
    Frame();
    EXPECT_EQ(abilities, 1) << "two fingers at most";
    EXPECT_EQ(taps->touchesList.size(), 2u);
    EXPECT_EQ(taps->touchesList.count(3), 0u);
}

TEST_F(Taps, AFingerLeftOverFromOutsideTheRaceDoesNotEatTheNextTap) {
    engine::Input::InjectTouchDown(1, {800, 300});
    Frame();
    GameController::Instance()->gameState = GameController::GameState::GAME_END;
    // The finger lifts while the game is outside the race, so its entry stays in touchesList under
    // id 1.
    engine::Input::InjectTouchUp(1, {800, 300});
    Frame();
    Frame();
    EXPECT_EQ(taps->touchesList.count(1), 1u) << "its end was not seen";
    Tap(2, 800);
    EXPECT_EQ(jumps, 1) << "outside the race no touch acts";
    GameController::Instance()->gameState = GameController::GameState::GAME_PLAY;
    // Reuses id 1, which is still listed. If the controller took it for a finger being held, the
    // count would stay at 1.
    Tap(1, 800);
    EXPECT_EQ(jumps, 2) << "the new touch on the stale finger counts";
}

TEST_F(Taps, WithoutAnyoneToActTheTouchFailsAndTheFrameStops) {
    PhotonController::Instance()->myAvatar = nullptr;
    engine::Input::InjectTouchDown(1, {800, 300});
    // This touch lies in the ability third and would count if it were handled. The failure of
    // finger 1 ends the frame's work before its turn comes.
    engine::Input::InjectTouchDown(2, {100, 300});
    Frame();
    EXPECT_TRUE(taps->touchesList.empty()) << "the failed touch is not tracked, the one after it not handled";
    EXPECT_EQ(abilities, 0);

    taps->SetTapEnable(false);
    engine::Input::InjectTouchDown(3, {100, 300});
    Frame();
    EXPECT_EQ(abilities, 0);
    EXPECT_EQ(taps->GetTappedPlanePos({10, 10, 0}), engine::Vector3{}) << "no camera of its own";
}

} // namespace
