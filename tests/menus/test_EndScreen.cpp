// The end screen: the interstitial rhythm by the saved counter and the races started, the one extra
// interstitial, the next-race button held by a level-up, the next race after a custom room, the leave
// counted by the race screen, and a picture of the screen after a race.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/PopUpController.h"
#include "game/menus/AbstractMenu.h"
#include "game/menus/EndMenu.h"
#include "game/menus/GUIController.h"
#include "game/menus/GameMenu.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MiscMenu.h"
#include "engine/ui/CanvasGroup.h"
#include "game/missions/PopUpLevelSetting.h"
#include "game/missions/PopUpLvlCompleted.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/PlayerInfo.h"
#include "game/race/GameController.h"
#include "game/racers/RaceScore.h"
#include "tests/prefs/PrefsTestFolder.h"
#include "tests/support/GameReset.h"
#include "tests/support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using Id = AbstractMenu::MenuListID;

namespace {

// Steps the world by a fixed 1/60 s per call, so a wait in these tests is a count of frames and
// does not depend on how fast the machine runs.
void Frames(int n) {
    for (int i = 0; i < n; ++i) World::Get().Frame(1.0 / 60.0);
}
// The added 0.5 rounds to the nearest frame, because the cast alone would cut a product that lands
// just under a whole number. Seconds(7.5f) gives 450.5, cut to 450 frames.
void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

// Gives each test its own prefs folder, an empty menu registry and scripted ads. A test then calls
// Load, which fills menu, and drives the end screen through GUIController.
class EndScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("RUNNER_DATA_DIR", folder.Path().c_str(), 1);
        // The store is opened on the test's folder before the world is reset and a scene is
        // loaded, so what they read and save stays out of other tests' data.
        PlayerPrefs::Open(folder.Path());
        testsupport::ResetGameWorldQuietly();
        AbstractMenu::ClearRegistry();
        Input::Reset();
        // A fixed resolution keeps the layout the same from run to run, which the picture compared
        // in ScreenLooksFinished depends on.
        Screen::SetResolution(1280, 720);
        LocalAdNetwork::Get().Reset();
        // Ads come at once and close themselves, so every ask can be counted as a show.
        for (const char* network : {"admob", "orbis"}) {
            AdNetworkScript& s = LocalAdNetwork::Get().Script(network);
            s.initDelay = 0.0;
            s.loadDelay = 0.0;
            s.viewerCloseAfter = 0.2;
            s.adLength = 1.0;
        }
        // With a fill of 0 the second network has no ads to offer, so AdAsks only needs to look at
        // the shows of "admob".
        LocalAdNetwork::Get().Script("orbis").fill = 0.0f;
    }
    // The races started are saved before the scene loads, so the menus already find them when they
    // start. The 90 frames give the scene 1.5 s to settle. The ASSERT_ macros need a void
    // function, so the result is left in menu and not returned.
    void Load(int racesStarted) {
        PlayerPrefs::SetInt(GameController::kRaceKey, racesStarted);
        ASSERT_TRUE(SceneManager::LoadScene("0_InitMenu"));
        Frames(90);
        menu = dynamic_cast<EndMenu*>(AbstractMenu::GetMenu(Id::END));
        ASSERT_NE(menu, nullptr);
    }
    // The world is reset while the prefs are still open, so anything saved on the way out has a
    // store to go to. Closing the prefs first would take it away.
    void TearDown() override {
        testsupport::ResetGameWorld();
        AbstractMenu::ClearRegistry();
        LocalAdNetwork::Get().Reset();
        PlayerPrefs::Close();
        ::unsetenv("RUNNER_DATA_DIR");
        Log::SetEcho(true);
    }
    // One end screen as a race leaves it: shown, replayed, and left for the main menu.
    int EndScreen() {
        GUIController::Instance()->ShowMenu(Id::END, true);
        // Read straight after the show, since the counter is saved by the showing itself. The
        // default of -1 keeps a missing key apart from a saved 0, which stands for an asked
        // interstitial.
        const int saved = PlayerPrefs::GetInt(EndMenu::kCounterKey, -1);
        Seconds(1.0f);
        GUIController::Instance()->ShowMenu(Id::MAIN, true);
        Frames(2);
        return saved;
    }
    // Every ask reaches the ad front's first network: it shows an ad or says none is ready.
    static int AdAsks() {
        // Both numbers are running totals, so callers take one before and one after and compare
        // the difference. Clearing the log between the two would spoil it.
        return LocalAdNetwork::Get().counters("admob").shows + Log::Count("Interstitial ad is not ready yet.");
    }
    PrefsTestFolder folder;
    EndMenu* menu = nullptr;
};

TEST_F(EndScreenTest, InterstitialRhythmByRacesStartedFromAFreshInstall) {
    struct Case {
        int races;
        std::vector<int> saved; // 0 is saved exactly when an interstitial was asked for
    };
    // Each row starts from a saved counter of 0. With 10 races started, the first two screens save
    // 1 and 2 without an ad, the third saves 0 and asks, and from then on every second screen
    // asks.
    const Case cases[] = {{0, {0, 1, 0, 1, 0}}, {5, {1, 0, 1, 0, 1}}, {10, {1, 2, 0, 1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.races);
        // SetUp ran once for the whole test, so each case clears the world again and puts the
        // counter back to 0. Otherwise the count left by the previous case would shift the rhythm
        // of this one.
        testsupport::ResetGameWorldQuietly();
        AbstractMenu::ClearRegistry();
        PlayerPrefs::SetInt(EndMenu::kCounterKey, 0);
        Load(c.races);
        // The totals carry over from case to case, so each case has its own starting point. The
        // rows then expect 3, 2 and 2 asks, one for each 0 in them.
        const int showsBefore = AdAsks();
        int asked = 0;
        for (int expected : c.saved) {
            EXPECT_EQ(EndScreen(), expected);
            if (expected == 0) ++asked;
        }
        EXPECT_EQ(AdAsks() - showsBefore, asked) << "each ask reached the ad front";
    }
}

TEST_F(EndScreenTest, ARaceLeftEarlyCountsAsAnEndScreen) {
    PlayerPrefs::SetInt(EndMenu::kCounterKey, 0);
    Load(10);
    auto* race = dynamic_cast<GameMenu*>(AbstractMenu::GetMenu(Id::GAME));
    ASSERT_NE(race, nullptr);
    race->ok();
    Frames(5);
    // The leave is counted in the menu's memory only. It takes the place of the first screen in
    // the 10-race rhythm of 1, 2, 0, so the two screens that follow save 2 and 0.
    EXPECT_EQ(menu->counter, 1);
    EXPECT_EQ(EndScreen(), 2) << "kept in memory until the next end screen saves it";
    EXPECT_EQ(EndScreen(), 0);
}

TEST_F(EndScreenTest, ShowCommercialAsksForOneExtraInterstitialAtTheReplay) {
    Load(5); // the first end screen of this run asks for no ad of its own
    GUIController::Instance()->ShowMenu(Id::END, true);
    // Taken after the screen is shown, so an ad asked for by the showing itself would not be
    // counted as the extra one.
    const int before = AdAsks();
    Seconds(1.0f);
    menu->ShowCommercial();
    // The second request before the replay must melt into the first: one ask is expected below,
    // not two. By the clock here it comes between 4 and 5 s after the show.
    menu->ShowCommercial();
    Seconds(3.0f);
    EXPECT_EQ(AdAsks(), before) << "it waits for the replay";
    Seconds(1.0f);
    EXPECT_EQ(menu->commercialShowStatus, 2);
    EXPECT_EQ(AdAsks(), before + 1);
    menu->ShowCommercial();
    Seconds(6.0f);
    EXPECT_EQ(AdAsks(), before + 1) << "once a showing";
}

TEST_F(EndScreenTest, TheNextRaceButtonWaitsOutALevelUp) {
    Load(5);
    // The race begins with the replay's snapshot, and pays a level's stars.
    PopUpLevelSetting::Snapshot();
    PlayerInfo* player = PlayerInfo::Instance();
    const int level = player->level();
    // Paying exactly the cost of the current level raises it by one, so the replay has a single
    // level-up to stop at.
    player->AddStarAndSerrialize(static_cast<float>(player->levelStarCost), false);
    ASSERT_EQ(player->level(), level + 1);
    GUIController::Instance()->ShowMenu(Id::END, true);
    ASSERT_NE(menu->challangePopUp, nullptr) << "the level pop-up is docked";
    EXPECT_EQ(menu->challangePopUp->transform()->parent(), menu->challangeHolder.get());
    PopUpController* popUps = PopUpController::Instance();
    // Steps one frame at a time for at most 20 s and stops on the frame where the pop-up becomes
    // active, so the 3 s after it are measured from the level-up and not from the show.
    for (int i = 0; i < 20 * 60 && !popUps->IsPopUpActive(PopUpLvlCompleted::kName); ++i) Frames(1);
    ASSERT_TRUE(popUps->IsPopUpActive(PopUpLvlCompleted::kName)) << "the replay reaches the new level";
    Seconds(3.0f);
    EXPECT_FALSE(menu->showNextRun);
    EXPECT_LT(menu->nextRun->anchoredPosition().y, -90.0f) << "held down while the level-up shows";
    // The back of the list is taken as the pop-up opened last. The cast makes sure it is the
    // level-up before its collect handler is called directly, without a simulated tap.
    auto* reward = dynamic_cast<PopUpLvlCompleted*>(popUps->openPopUps.back().get());
    ASSERT_NE(reward, nullptr);
    reward->CollectPress();
    Seconds(4.0f);
    EXPECT_FALSE(popUps->IsPopUpActive(PopUpLvlCompleted::kName));
    EXPECT_TRUE(menu->showNextRun);
    EXPECT_NEAR(menu->nextRun->anchoredPosition().y, 35.0f, 1.0f) << "and up once it is collected";
}

TEST_F(EndScreenTest, NextRaceAfterACustomRoomAsksForTheSameRoomAgainOnce) {
    Load(5);
    PhotonController* photon = PhotonController::Instance();
    photon->createCustomRoom = true;
    photon->createCustomRoomSize = 6;
    // The flag and the size are set before the end screen shows, so they have to survive both the
    // showing and the press that leads to the next lobby.
    GUIController::Instance()->ShowMenu(Id::END, true);
    Frames(5);
    menu->ToLobby();
    EXPECT_TRUE(photon->createCustomRoom);
    EXPECT_EQ(photon->createCustomRoomSize, 6);
    EXPECT_EQ(GameController::Instance()->gameState, GameController::GameState::GAME_LOBBY);
    EXPECT_FALSE(menu->isShow());
    const int level = GameController::Instance()->levelSceneid;
    menu->ToLobby(); // a second press after the screen went starts nothing
    EXPECT_EQ(GameController::Instance()->levelSceneid, level);
}

TEST_F(EndScreenTest, ScreenLooksFinished) {
    Load(5);
    PlayerInfo* info = PlayerInfo::Instance();
    PlayerInfo::FinishData& r = info->lastFinishData;
    r.souls = 40;
    r.gems = 2;
    r.kills = 1;
    r.finishPlace = 2;
    r.timeMilis = 100;
    // The score is worked out from the same numbers as the fields above, in the order souls, gems,
    // kills, place, time, level. Change a field and its argument together, or the picture shows a
    // total that does not fit its parts.
    r.finalValue = RaceScore::Score(40, 2, 1, 2, 100, info->level());
    GUIController::Instance()->ShowMenu(Id::END, true);
    // The capture waits 7.5 s so that the replay has run its course, since a frame taken during
    // the count would depend on the exact moment.
    Seconds(7.5f);
    testsupport::ExpectMatchesReference(ScreenCapture::CaptureScreenshotAsTexture(), "tests/screens/end.png",
                                        "screens_end.png");
}

// The level pop-up closed under the hidden challenges screen opens again on the end screen, visible.
TEST_F(EndScreenTest, TheChallengesScreenSeenBeforeLeavesTheEndScreenItsChallenges) {
    Load(5);
    MiscMenu* misc = AbstractMenu::GetMainMenu()->miscMenu.get();
    ASSERT_NE(misc, nullptr);
    misc->Show();
    // A full second after the show and another after the hide let the pop-up go through its
    // opening and its closing, which is what could leave it faded for the end screen.
    Seconds(1.0f);
    misc->Hide();
    Seconds(1.0f);
    GUIController::Instance()->ShowMenu(Id::END, true);
    Seconds(3.0f);
    ASSERT_NE(menu->challangePopUp.get(), nullptr);
    GameObject* popUp = menu->challangePopUp->gameObject();
    EXPECT_TRUE(popUp->activeInHierarchy());
    EXPECT_EQ(popUp->transform()->parent(), menu->challangeHolder.get());
    ASSERT_NE(popUp->GetComponent<CanvasGroup>(), nullptr);
    EXPECT_FLOAT_EQ(popUp->GetComponent<CanvasGroup>()->alpha, 1.0f) << "not the closing's faded pose";
}
} // namespace
