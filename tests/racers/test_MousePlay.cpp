// The desktop's mouse plays the offline race as a finger: a click on the right two thirds of the window
// makes the local racer jump, a click on the left third asks for the held ability.

#include "tests/multiplayer/MultiplayerFixture.h"

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "game/racers/TapController.h"

using namespace mptest;

namespace {

class MousePlay : public MultiplayerTest {
protected:
    void SetUp() override {
        MultiplayerTest::SetUp();
        engine::Input::Reset();
        engine::Screen::SetResolution(960, 540);
        TapController::useAbility = [this] { ++abilities; };
    }
    void TearDown() override {
        TapController::useAbility = nullptr;
        engine::Input::Reset();
        MultiplayerTest::TearDown();
    }
    // A press and a release of the left button a frame apart, at (x, the window's middle).
    static void Click(float x) {
        engine::Input::InjectMouseButton(0, true, {x, 270});
        Frames(1);
        engine::Input::InjectMouseButton(0, false, {x, 270});
        Frames(1);
    }

    int abilities = 0;
};

TEST_F(MousePlay, ClicksJumpOnTheRightAndAskForTheAbilityOnTheLeftInAnOfflineRace) {
    g.Start(2);
    g.game->levels.clear(); // the real levels, with their roads
    g.game->LoadLevelList();
    g.game->gameState = State::GAME_LOBBY;
    g.photon->SetOfflineMode(true);
    g.photon->CheckIfWeCanStartLevel(true); // the lobby's race-with-bots button
    // The countdown, the start and the first steps on the road, on the simulated clock.
    for (int i = 0; i < 600; ++i) {
        const CharAvatar* mine = g.photon->myAvatar.get();
        if (mine && mine->characterState == CharAvatar::CharacterState::RUN && mine->isGroundRiched) break;
        Frames(1);
    }
    ASSERT_NE(g.photon->myAvatar.get(), nullptr);
    ASSERT_EQ(g.photon->myAvatar->characterState, CharAvatar::CharacterState::RUN)
        << static_cast<int>(g.photon->myAvatar->characterState);
    ASSERT_TRUE(g.photon->myAvatar->isGroundRiched) << g.photon->myAvatar->transform()->position().y;
    ASSERT_EQ(g.game->gameState, State::GAME_PLAY);
    CharAvatar* mine = g.photon->myAvatar.get();
    ASSERT_EQ(PhotonController::LocalAvatar(), mine);

    Click(320.5f); // just right of the left third
    EXPECT_EQ(mine->characterState, CharAvatar::CharacterState::JUMP) << "the click jumps";
    EXPECT_EQ(abilities, 0);
    for (int i = 0; i < 120 && mine->characterState != CharAvatar::CharacterState::RUN; ++i) Frames(1);
    ASSERT_EQ(mine->characterState, CharAvatar::CharacterState::RUN) << "landed";

    Click(100.0f);
    EXPECT_EQ(abilities, 1) << "the left third asks for the ability";
    EXPECT_EQ(mine->characterState, CharAvatar::CharacterState::RUN) << "and does not jump";

    // Held down, the button acts once.
    engine::Input::InjectMouseButton(0, true, {900, 270});
    Frames(1);
    const int jumpsAfterPress = mine->JumpCount();
    EXPECT_EQ(jumpsAfterPress, 1);
    Frames(20);
    EXPECT_LE(mine->JumpCount(), jumpsAfterPress) << "a held button is one touch";
    engine::Input::InjectMouseButton(0, false, {900, 270});
    Frames(1);
    EXPECT_TRUE(TapController::Instance()->touchesList.empty()) << "the finger is forgotten when it lifts";
}

} // namespace
