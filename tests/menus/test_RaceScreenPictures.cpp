// Pictures of the race screen over the first level, as a player sees it: a race with a roll and kills,
// the start digit, the finish panel with the finishers' rows, each hint bubble, the leave question and
// the score count-up. The approved ones are under tests/race/reference.
#include "tests/menus/RaceScreenFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiKit.h"
#include "game/foundation/PopUpController.h"
#include "game/menus/ScoreCollectHolder.h"
#include "game/profile/PlayerInfo.h"
#include "game/race/RoadGenerator.h"
#include "game/racers/RaceScore.h"

using namespace engine;

namespace {

// Base scene for the pictures: a frozen stretch of level 0 with the player and three rivals on it.
// Each test changes the state it needs, lets frames or game time pass, and only then calls Shot
// with the picture's name.
class RaceScreenPictures : public RaceScreenFixture {
protected:
    void SetUp() override {
        RaceScreenFixture::SetUp();
        // Seeded before the level loads, so that whatever draws from PseodoRandom during loading
        // and road building comes out the same on each run.
        PseodoRandom::SetSeed({3, 1, 4, 1, 5, 9, 2});
        MainCamera* camera = MakeCamera();
        level = LoadLevel(0);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use level without
        // checking it again.
        ASSERT_NE(level, nullptr);
        Frames();
        // The road is built while the level is still enabled; disabling it comes after the frames
        // that follow.
        level->roadGenerator->RoadBuild({-30, -10, 90, 20});
        Frames();
        camera->SetEnabled(false);
        level->SetEnabled(false); // the road stays as built while the racers stand along the strip
        // The camera is already disabled, so it is placed by hand: 1.5 above its rail height at x
        // = 14.
        camera->transform()->SetPosition({14.0f, camera->GetCameraRailY(14.0f) + 1.5f, -16.0f});
        GameController::Instance()->SetLevel(level);
        GameController::Instance()->gameState = GameController::GameState::GAME_PLAY;
        Catalogue(6);
        menu = MakeMenu();
        me = Me();
        me->photonLobbyData.color = uikit::Hex("#35C759");
        // Agrees with the positions below: at 0.45 of the length only Rival2, at 0.62, is ahead,
        // which makes the player second.
        me->place = 2;
        // Read with the same index as along, so both arrays need an entry for each rival the loop
        // makes.
        const char* colours[] = {"#FF4FA3", "#2FA8FF", "#FFB020"};
        // Spread along the level, so that the strip shows each of them.
        const float length = level->size();
        const float along[] = {0.12f, 0.3f, 0.62f};
        for (int i = 0; i < 3; ++i) {
            CharAvatar* r = Runner("Rival" + std::to_string(i), {length * along[i], 0}, false);
            r->photonLobbyData.color = uikit::Hex(colours[i]);
            r->photonLobbyData.userNameText = std::string("Rival") + std::to_string(i);
            rivals.push_back(r);
        }
        me->transform()->SetPosition({length * 0.45f, 0.0f, 0.0f});
    }
    Level* level = nullptr;
    GameMenu* menu = nullptr;
    CharAvatar* me = nullptr;
    std::vector<CharAvatar*> rivals;
};

TEST_F(RaceScreenPictures, ARaceWithARollAndKills) {
    me->Souls = 128;
    me->Gemss = 3;
    me->jumpCount = 1;
    // Replaces the random pick before the roll: index 2 for three or more choices, 0 for one or
    // two. n must not be zero.
    menu->randomIndex = [](int n) { return 2 % n; };
    menu->RollAbility();
    // The waits stagger the kill lines: at the shot they are 75, 45 and 25 frames old.
    RaceScreen::AddKillLine("Rival0", "A0", "Rival2", 0);
    Frames(30);
    RaceScreen::AddKillLine("Rival1", "A2", "Runner", -1);
    Frames(20);
    RaceScreen::AddKillLine("Runner", "A3", "Rival0", 1);
    Frames(25);
    Shot("race");
}

TEST_F(RaceScreenPictures, TheStartDigit) {
    menu->StartCountdown(3.0f);
    Frames(24);
    Shot("countdown");
}

TEST_F(RaceScreenPictures, TheFinishPanelWithRows) {
    me->Souls = 245;
    me->Gemss = 4;
    me->finishPlace = 2;
    me->photonLobbyData.trophy = 120;
    // The player and the three rivals, the same four that get rows below.
    PhotonController::Instance()->roomSizeAtStart = 4;
    // All racers are put in the finish state before the panel is shown.
    me->characterState = CharAvatar::CharacterState::FINISH;
    for (CharAvatar* r : rivals) r->characterState = CharAvatar::CharacterState::FINISH;
    menu->ShowFinishMenu();
    // The finishers' rows as their name panels hold them, down the left side.
    auto* column = GameObject::Create("Rows", menu->transform())->AddComponent<RectTransform>();
    // Both anchors sit at the middle of the left edge, so the position is an offset from there:
    // 200 to the right.
    column->SetAnchorMin({0, 0.5f});
    column->SetAnchorMax({0, 0.5f});
    column->SetAnchoredPosition({200, 0});
    const float times[] = {48.21f, 51.07f, 55.9f, 63.44f};
    for (int place = 1; place <= 4; ++place) {
        auto* panel = GameObject::Create("NamePanel", column)->AddComponent<RectTransform>();
        // Rows go down in steps of 70: y is 80, 10, -60 and -130 for places 1 to 4.
        panel->SetAnchoredPosition({0, 150.0f - 70.0f * place});
        // The remainders vary the rows: place % 3 gives 1, 2, 0, 1 and (5 - place) % 4 gives 0, 3,
        // 2, 1. The flag is true only for place 2, the player's finishPlace.
        RaceScreen::MakeFinishRow(panel->gameObject(), 0, 0, place % 3, (5 - place) % 4, times[place - 1], place == 2,
                                  place);
    }
    RunUntil(Time::time() + 4.0f);
    Shot("finish");
}

// The parameter holds the tutorial type, the text key, the move-up type and the picture name. The
// two types are plain ints, cast to their enums in the test.
class BubblePictures : public RaceScreenPictures,
                       public ::testing::WithParamInterface<std::tuple<int, const char*, int, const char*>> {};

TEST_P(BubblePictures, EachBubble) {
    racescreen::BuildTutorShow();
    Give(me);
    Frames();
    auto [type, key, moveUp, name] = GetParam();
    RaceScreen::ShowTutorial(static_cast<RaceScreen::TutorType>(type), key, 30.0f, true,
                             static_cast<RaceScreen::MoveUpType>(moveUp));
    Frames(70);
    Shot(name);
}

// Each picture name must differ, as it is what tells the three shots apart.
INSTANTIATE_TEST_SUITE_P(Bubbles, BubblePictures,
                         ::testing::Values(std::tuple{0, "TUTOR_WELCOME", 1, "bubble_regular"},
                                           std::tuple{1, "TUTOR_JUMP", 3, "bubble_jump"},
                                           std::tuple{2, "TUTOR_ABILITY", 2, "bubble_ability"}));

TEST_F(RaceScreenPictures, TheMildLeaveQuestion) {
    // Set before OnMenu, so that the value is in place when the question is asked.
    GameController::Instance()->levelSceneid = -1;
    menu->OnMenu();
    Frames(30);
    Shot("warning2");
}

TEST_F(RaceScreenPictures, TheScoreCountUp) {
    PlayerInfo* info = PlayerInfo::Instance();
    info->SetLevel(3);
    // A reference, so the writes below land in PlayerInfo itself, where the result is kept.
    PlayerInfo::FinishData& r = info->lastFinishData;
    r.souls = 40;
    r.gems = 2;
    r.kills = 1;
    r.finishPlace = 2;
    r.timeMilis = 100;
    // The arguments repeat the fields above and the level set to 3; change them together, or the
    // total no longer fits its parts.
    r.finalValue = RaceScore::Score(40, 2, 1, 2, 100, 3);
    info->wasWithBoots = true;
    menu->Hide();
    GameObject* screen = GameObject::Create("EndScreen");
    screen->SetLayer(uikit::kLayer);
    screen->AddComponent<RectTransform>();
    auto* canvas = screen->AddComponent<Canvas>();
    canvas->sortingOrder = 5;
    auto* scaler = screen->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    // Matches height alone: a screen 1440 high gives a scale of 2, whatever its width.
    scaler->matchWidthOrHeight = 1.0f;
    Image* back = uikit::Img(uikit::Fill("Back", screen->transform()), "FadeDown", Color(0.16f, 0.1f, 0.42f, 0.8f),
                             Image::Type::Simple, false);
    (void)back;
    ScoreCollectHolder* holder = racescreen::BuildScoreHolder(screen->transform());
    holder->gameObject()->SetActive(true);
    RunUntil(Time::time() + 2.2f);
    Shot("countup");
}

} // namespace
