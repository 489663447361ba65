// The level pop-ups, the challenge rows, the daily pop-up and a race toast, drawn headless over the
// game's backdrops, look as they did when their references were approved. RUNNER_UPDATE_REFERENCE=1
// writes new references.

#include "tests/missions/DailyFixture.h"

#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiKit.h"
#include "game/missions/ChallangePanel.h"
#include "game/missions/DailyPopUp.h"
#include "game/missions/PopUpLevelSetting.h"
#include "game/missions/PopUpLvlCompleted.h"
#include "game/missions/TopPopMessGenerator.h"
#include "game/race/GameController.h"
#include "tests/support/GameReset.h"
#include "tests/support/ReferenceImage.h"

using namespace engine::uikit;
using namespace std::chrono_literals;

namespace {

// Gives each test a running game with its controller and player already looked up. The base set-up
// has to come first, because the game is started on the world it prepares. Neither pointer is
// owned here.
class ChallengeScreensTest : public DailyTest {
protected:
    void SetUp() override {
        DailyTest::SetUp();
        controller = StartGame();
        player = PlayerInfo::Instance();
        Frames(40);
    }
    // A camera over the menu's sky and a canvas behind the pop-ups.
    engine::Transform* Backdrop(const char* top, const char* bottom) {
        // The orthographic camera stands at z -10 and paints the two colours as a sky gradient, so
        // each test picks its mood by two hex strings.
        auto* cam = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
        cam->transform()->SetPosition({0, 0, -10});
        cam->orthographic = true;
        cam->skyTopColor = Hex(top);
        cam->skyBottomColor = Hex(bottom);
        auto* root = engine::GameObject::Create("Menu canvas");
        root->AddComponent<engine::RectTransform>();
        root->AddComponent<engine::Canvas>();
        auto* scaler = root->AddComponent<engine::CanvasScaler>();
        scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1280, 720};
        // At 1.0 the scale follows the screen height alone: a picture 1440 high would draw
        // everything twice as large, whatever its width.
        scaler->matchWidthOrHeight = 1.0f;
        engine::Transform* canvas = root->transform();
        // The anchors run from corner to corner with no extra size, so this faint layer covers the
        // whole canvas at any resolution.
        Img(Node("Light", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}), "FadeDown", engine::Color(1, 1, 1, 0.18f),
            engine::Image::Type::Simple, false);
        // Both anchors sit at the centre, so here 900 by 900 is a real size, shifted 380 to the
        // left and 120 up.
        Img(Node("Glow", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 900}, {-380, 120}), "Glow",
            engine::Color(1, 1, 1, 0.12f), engine::Image::Type::Simple, false);
        return canvas;
    }
    static void Check(const std::string& name) {
        // Captures whatever is on screen at this moment, so a test must run its frames first. The
        // name picks the reference file and also labels the result.
        testsupport::ExpectMatchesReference(engine::ScreenCapture::CaptureScreenshotAsTexture(),
                                            "tests/missions/reference/" + name, name);
    }
    // Three rows of the shipped tasks at the given values.
    void ThreeChallenges(int souls, int jumps, int gems) {
        Put(controller, 0, 1, 100, souls, true, "CollectSoulTask");
        Put(controller, 1, 2, 10, jumps, false, "MakeJumpsTask");
        Put(controller, 2, 3, 25, gems, true, "CollectGemsTask");
    }

    MTaskController* controller = nullptr;
    PlayerInfo* player = nullptr;
};

TEST_F(ChallengeScreensTest, TheLevelPopUpMidReplay) {
    Backdrop("#3B4BC8", "#8FB8F5");
    ThreeChallenges(10, 2, 5);
    // The menu state is brought up to date before the new souls and the star arrive. What comes
    // after this line is the difference the pop-up has to replay.
    controller->UpdateChallangeMenuState();
    Frames(30);
    // Takes the first challenge from 10 to 60 of 100, so it moves clearly but doesn't complete.
    MTaskController::AddMData(MParameter(MTask::MParram::collectSoul, 50));
    player->AddStarAndSerrialize(2.0f, false);
    // The cast gives null if another kind of pop-up comes back, and the assertion then ends the
    // test before the pointer is used.
    auto* pop = dynamic_cast<PopUpLevelSetting*>(PopUpController::Instance()->ShowPopUp("LevelSetting", true));
    ASSERT_NE(pop, nullptr);
    Frames(20);
    // Starts the replay. The number of frames run after it decides how far the count has got in
    // the picture, so changing it calls for a new reference.
    pop->UpdateWithAnim();
    Frames(16); // the top row is counting
    // Tells a replay that never began apart from a mere difference in drawing.
    EXPECT_GT(pop->panels.begin()->second->currValue, 0);
    Check("level_popup_replay.png");
}

TEST_F(ChallengeScreensTest, TheLevelRewardPopUp) {
    Backdrop("#3B4BC8", "#8FB8F5");
    auto* lvl = dynamic_cast<PopUpLvlCompleted*>(PopUpController::Instance()->ShowPopUp("PopUpLvlCompleted", true));
    ASSERT_NE(lvl, nullptr);
    // The level is set on the pop-up already shown, and the frames after it bring the picture to
    // the same moment on each run.
    lvl->SetRewardLevel(2);
    Frames(40);
    Check("level_reward.png");
}

// Drives four rows through the wait that follows a watched video. ShownSkip gives the index of the
// skip display in use: 0 is the video button and 2 is the wait with its delay text. The second row
// stays at 1 while the first one waits.
TEST_F(ChallengeScreensTest, RowsInEachSkipState) {
    engine::Transform* canvas = Backdrop("#3B4BC8", "#8FB8F5");
    engine::RectTransform* panel = Centered("Panel", canvas, {680, 640});
    SoftShadow(Img(panel, "Panel", Hex("#F6F7FB"), engine::Image::Type::Sliced, false), 10.0f, 28.0f, 0.45f);
    player->SetLevel(9); // two videos to skip
    player->gems = 40;
    auto video = Put(controller, 0, 1, 100, 35, true, "CollectSoulTask");
    auto gems = Put(controller, 1, 2, 10, 4, false, "MakeJumpsTask");
    auto waiting = Put(controller, 2, 3, 25, 12, true, "CollectGemsTask");
    auto done = Put(controller, 3, 2, 5, 5, true, "CollectAbilityTask");
    // The order here sets the indices used on the made rows below: made[0] shows the video
    // challenge and made[3] the completed one, at 5 of 5.
    const std::vector<std::shared_ptr<MChallange>> rows = {video, gems, waiting, done};
    std::vector<ChallangePanel*> made;
    for (size_t i = 0; i < rows.size(); ++i) {
        auto* row =
            engine::Instantiate(engine::Resources::Load<ChallangePanel>("PopUpParts/ChallangePanel"), panel, false);
        row->rtransform->SetSizeDelta({-40, 130});
        row->Set(rows[i]);
        // The rows land at 225, 75, -75 and -225, evenly about the panel's middle. With a height
        // of 130 and a step of 150, a gap of 20 is left between them.
        row->anchoredY = 225.0f - static_cast<float>(i) * 150.0f;
        made.push_back(row);
    }
    Frames(60);
    controller->AddWaitLevel(); // a video was just watched: the next one waits
    At(now + 25s);
    Frames(60);
    EXPECT_EQ(made[0]->ShownSkip(), 2);
    EXPECT_EQ(made[1]->ShownSkip(), 1);
    EXPECT_EQ(made[3]->ShownSkip(), 2);
    // The first row as it was before the video: its video button.
    At(now + 2min);
    // One frame is enough for the rows to notice the moved clock; by two minutes the wait is over
    // and the button is back.
    Frames(1);
    EXPECT_EQ(made[0]->ShownSkip(), 0);
    controller->AddWaitLevel();
    At(now + 4min + 25s);
    Frames(1);
    EXPECT_EQ(made[0]->ShownSkip(), 0);
    EXPECT_EQ(made[2]->ShownSkip(), 0);
    // By now the clock has passed the wait, so the third row is put into its waiting look by hand.
    // The fixed text keeps the picture free of the clock, and the capture follows with no frame in
    // between.
    made[2]->skipBtns[0]->SetActive(false);
    made[2]->skipBtns[2]->SetActive(true);
    made[2]->videoDelayText->SetText("00:09:35");
    Check("challenge_rows.png");
}

TEST_F(ChallengeScreensTest, TheDailyPopUpReadyAndWaiting) {
    Backdrop("#FF9A5C", "#FFD27A");
    controller->rewardsTotal = 3;
    // The reward time lies behind the clock once it is set to two hours, so the pop-up offers the
    // reward instead of a countdown.
    controller->nextUtcDailyTime = kStart;
    At(2h);
    auto* pop = dynamic_cast<DailyPopUp*>(PopUpController::Instance()->ShowPopUp("DailyPopUp", true));
    ASSERT_NE(pop, nullptr);
    Frames(40);
    EXPECT_EQ(pop->collectTxt->text(), "Collect");
    Check("daily_ready.png");

    controller->rewardsTotal = 4;
    controller->nextUtcDailyTime = now + 5h + 12min + 9s;
    // The pop-up stays open, so it is told to take the time again after both controller fields
    // have changed.
    pop->reciveTime();
    Frames(2);
    // The label reads one second less than the 05:12:09 set above.
    EXPECT_EQ(pop->collectTxt->text(), "05:12:08");
    Check("daily_waiting.png");
}

TEST_F(ChallengeScreensTest, ARaceToast) {
    engine::Transform* canvas = Backdrop("#4FA3F7", "#BFE3FF");
    // The race behind: far hills, the road and a runner's shadow.
    Img(Node("FarHills", canvas, {0, 0}, {1, 0}, {0.5f, 0}, {200, 330}, {0, 120}), "RoundedLarge", Hex("#9CCB8A"),
        engine::Image::Type::Sliced, false);
    // Later siblings are drawn over earlier ones, so the near hills cover the far ones and the
    // road covers both.
    Img(Node("Hills", canvas, {0, 0}, {1, 0}, {0.5f, 0}, {120, 260}, {-200, 40}), "RoundedLarge", Hex("#6DB36A"),
        engine::Image::Type::Sliced, false);
    engine::RectTransform* road = Node("Road", canvas, {0, 0}, {1, 0}, {0.5f, 0}, {0, 170}, {0, 0});
    Img(road, "Square", Hex("#7A5A43"), engine::Image::Type::Simple, false);
    // A child of the road, pinned to its upper edge as a strip 22 high, so it would move along
    // with the road.
    Img(Node("Top", road, {0, 1}, {1, 1}, {0.5f, 1}, {0, 22}, {}), "Square", Hex("#8ED16B"),
        engine::Image::Type::Simple, false);
    // The race state is set before the generator is made, so the generator sees a race from its
    // first frame.
    GameController::Instance()->gameState = GameController::GameState::GAME_PLAY;
    MakeGenerator();
    Frames(180);
    Put(controller, 0, 2, 10, 0, true, "MakeJumpsTask");
    // The report of 7 jumps against a goal of 10 is what gives the toast something to show; the
    // capture comes 30 frames later.
    MTaskController::AddMData(MParameter(MTask::MParram::jumps, 7));
    Frames(30);
    Check("race_toast.png");
}

} // namespace

namespace {

// Needs no fixture, so it resets the world itself before and after. A failed load doesn't stop the
// loop, so one run names each bad path.
TEST(ChallengeTemplates, LoadCleanly) {
    testsupport::ResetGameWorldQuietly();
    for (const char* path : {"PopUps/LevelSetting", "PopUps/PopUpLvlCompleted", "PopUps/DailyPopUp",
                             "PopUpParts/ChallangePanel", "PopUpParts/DailyPanel", "PopUpParts/TopPopChallangeMess",
                             "Rewards/Soul", "Rewards/Gems", "Rewards/Trophy", "Managers/TopPopMessGenerator"})
        EXPECT_NE(engine::Resources::Load(path), nullptr) << path;
    // Any log entry fails the test, whatever its severity, since a template can load and still
    // complain about its parts.
    for (const auto& e : engine::Log::Entries()) ADD_FAILURE() << e.text;
    testsupport::ResetGameWorld();
    engine::Log::SetEcho(true);
}

} // namespace
