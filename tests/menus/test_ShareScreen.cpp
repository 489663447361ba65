// The share screen: the watermark's place and clipping, tap and drag on the character, the settings
// pop-up's switches, the one-time reward, the picture written beside the data and handed to the sheet,
// and pictures of the screen, its settings and the shared picture.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "engine/services/ShareSheet.h"
#include "engine/render/Camera.h"
#include "engine/render/FlatTurn.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/foundation/PopUpController.h"
#include "game/foundation/SPlayerPrefs.h"
#include "game/menus/AbstractMenu.h"
#include "game/menus/DataSender.h"
#include "game/menus/GUIController.h"
#include "game/menus/ShareMenu.h"
#include "game/menus/ShareSettingpopUp.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/PlayerInfo.h"
#include "game/racers/CharMesh.h"
#include "tests/prefs/PrefsTestFolder.h"
#include "tests/support/GameReset.h"
#include "tests/support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace engine;
using Id = AbstractMenu::MenuListID;

namespace {

// Advances the world by n fixed steps of 1/60 s, so waits are counted in frames: 30 frames are
// half a second of game time, however fast the test runs.
void Frames(int n) {
    for (int i = 0; i < n; ++i) World::Get().Frame(1.0 / 60.0);
}

TEST(Watermark, PlacedFlushRightNearTheTop) {
    struct Case {
        int W, H, ww, wh;
        DataSender::Placement expected;
    };
    // y counts up from the bottom edge. In the first case 1372 + 548 = 1920 and 806 + 274 = 1080,
    // so the mark touches the right and top edges. Sizes are cut to whole pixels and keep the 2:1
    // shape: 1920 / 3.5 = 548.57 gives 548. In the narrow case 205 + 109 = 314, which is 14
    // columns past a 300 pixel picture, so blending has to clip.
    const Case cases[] = {
        {1920, 1080, 512, 256, {1372, 806, 548, 274}}, // landscape: e = 3.5, s = 3.75
        {1280, 720, 512, 256, {915, 538, 365, 182}},
        {1080, 1920, 512, 256, {688, 1252, 392, 196}}, // portrait: e = 2.75
        {300, 600, 512, 256, {205, 384, 109, 54}},     // narrow: the mark runs past the right edge
    };
    for (const Case& c : cases) {
        const DataSender::Placement p = DataSender::WatermarkPlacement(c.W, c.H, c.ww, c.wh);
        EXPECT_EQ(p.x, c.expected.x) << c.W << "x" << c.H;
        EXPECT_EQ(p.y, c.expected.y) << c.W << "x" << c.H;
        EXPECT_EQ(p.width, c.expected.width) << c.W << "x" << c.H;
        EXPECT_EQ(p.height, c.expected.height) << c.W << "x" << c.H;
    }
    // A mark without width has no shape to scale by, so it must come back with zero size.
    const DataSender::Placement none = DataSender::WatermarkPlacement(1280, 720, 0, 256);
    EXPECT_EQ(none.width, 0) << "an empty mark is not placed";
}

// Uses the numbers of the narrow placement case, where a 109 pixel mark starts at column 205 of a
// 300 pixel picture, so its last 14 columns have nowhere to go.
TEST(Watermark, BlendsAtItsAlphaAndStaysInsideThePicture) {
    Texture2D picture(300, 600, TextureFormat::RGB24);
    picture.Fill({0, 0, 0, 255});
    Texture2D mark(109, 54);
    mark.Fill({255, 255, 255, 255});
    mark.SetPixel32(0, 0, {255, 255, 255, 0}); // clear pixels leave the picture alone
    DataSender::BlendWatermark(picture, mark, 205, 384);
    EXPECT_EQ(picture.GetPixel32(205, 384).r, 0);
    EXPECT_NEAR(picture.GetPixel32(206, 384).r, 217, 1) << "0.85 of the mark over the picture";
    // Column 299 is the picture's last and row 437 the mark's top one (384 + 53), so this corner
    // shows that clipping cuts no more than it must.
    EXPECT_NEAR(picture.GetPixel32(299, 437).r, 217, 1) << "the last column inside";
    EXPECT_EQ(picture.GetPixel32(204, 400).r, 0);
    EXPECT_EQ(picture.GetPixel32(250, 438).r, 0) << "nothing above the mark";
    // A mark hanging over every edge writes only what falls inside.
    Texture2D small(4, 4, TextureFormat::RGB24);
    small.Fill({0, 0, 0, 255});
    // Here the mark spans columns -50 to 58 and rows -20 to 33 and covers all sixteen pixels. At
    // (3, 3) only its own clear corner lands inside, so that call tests the clipping while the
    // brightness at (3, 3) comes from the first one.
    DataSender::BlendWatermark(small, mark, -50, -20);
    DataSender::BlendWatermark(small, mark, 3, 3);
    EXPECT_GT(small.GetPixel32(0, 0).r, 200);
    EXPECT_GT(small.GetPixel32(3, 3).r, 200);
}

// The whole menus scene, on the share screen.
class ShareScreenTest : public ::testing::Test {
protected:
    // The data folder and the store have to be in place before the scene loads, because the menus
    // and the profile start from them. The ASSERTs stop a test whose screen never came up before
    // it can use a null menu; TearDown still runs then.
    void SetUp() override {
        ::setenv("RUNNER_DATA_DIR", folder.Path().c_str(), 1);
        PlayerPrefs::Open(folder.Path());
        testsupport::ResetGameWorldQuietly();
        AbstractMenu::ClearRegistry();
        Input::Reset();
        Screen::SetResolution(1280, 720);
        ShareSheet::ClearRequests();
        // Kept so TearDown can put it back, since one test overwrites the link and settings
        // outlive a single test.
        link = Settings::GetString("share_link");
        ASSERT_TRUE(SceneManager::LoadScene("0_InitMenu"));
        Frames(40);
        // Set before the screen is shown, so that the name label can be checked against a known
        // text.
        PhotonController::Instance()->photonLobbyData.userNameText = "Mia the Swift #1";
        GUIController::Instance()->ShowMenu(Id::SHARE, true);
        Frames(10);
        menu = dynamic_cast<ShareMenu*>(AbstractMenu::GetMenu(Id::SHARE));
        ASSERT_NE(menu, nullptr);
    }
    // The world goes first, while the store is still open, so objects that are torn down can still
    // reach it. Only then are the store closed and the variable that points to its folder cleared.
    void TearDown() override {
        testsupport::ResetGameWorld();
        AbstractMenu::ClearRegistry();
        PlayerPrefs::Close();
        ::unsetenv("RUNNER_DATA_DIR");
        Settings::Set("share_link", link);
        ShareSheet::ClearRequests();
        Log::SetEcho(true);
    }
    // Press and Release use finger 1, and a move between them must use the same id to count as one
    // gesture. Each runs one frame so the menu sees the event before the test looks at it.
    void Press(Vector2 at) {
        Input::InjectTouchDown(1, at);
        Frames(1);
    }
    void Release(Vector2 at) {
        Input::InjectTouchUp(1, at);
        Frames(1);
    }
    void Shot(const char* name) {
        testsupport::ExpectMatchesReference(ScreenCapture::CaptureScreenshotAsTexture(),
                                            std::string("tests/screens/") + name + ".png",
                                            std::string("screens_") + name + ".png");
    }
    PrefsTestFolder folder;
    std::string link;
    // Borrowed from the menu registry, never deleted here, and not to be used once TearDown has
    // reset the world.
    ShareMenu* menu = nullptr;
};

TEST_F(ShareScreenTest, ShowsTheDressedCurrentCharacterOnItsStage) {
    PlayerInfo* player = PlayerInfo::Instance();
    ASSERT_NE(menu->charMesh, nullptr);
    EXPECT_EQ(menu->charMesh->skinCharacterID(), player->currentCharacter.GetValue());
    EXPECT_EQ(menu->charMesh->transform()->parent(), menu->charMeshHolder.get());
    EXPECT_TRUE(menu->shareCamera->gameObject()->activeInHierarchy());
    EXPECT_EQ(menu->nickNameCounter->text(), "Mia the Swift #1");
    EXPECT_EQ(menu->trophyCounter->text(), std::to_string(player->trophy.GetValue()));
    EXPECT_EQ(menu->level->text(), std::to_string(player->level()));
    const CharMesh* shown = menu->charMesh.get();
    // Showing the screen again must reuse the mesh when the character has not changed; comparing
    // the raw pointers proves that none was built anew.
    menu->Show();
    EXPECT_EQ(menu->charMesh.get(), shown) << "the same character is kept";
    GUIController::Instance()->ShowMenu(Id::MAIN, true);
    Frames(2);
    EXPECT_FALSE(menu->shareCamera->gameObject()->activeSelf()) << "the stage goes with the screen";
}

TEST_F(ShareScreenTest, TapSwitchesThePoseAndADragTurnsInstead) {
    const int n = static_cast<int>(menu->triggerslist.size());
    ASSERT_GE(n, 2);
    Press({640, 360});
    // Five pixels of travel between press and release still count as a tap.
    Release({645, 360});
    EXPECT_EQ(menu->trigerAnimId, 1);
    EXPECT_FALSE(menu->animSwitcher->activeSelf()) << "the hint goes at the first switch";
    // One tap is already made, so n - 1 more bring the total to n. The check below uses the
    // remainder, so it holds whether the index returns to 0 or goes on counting to n.
    for (int i = 1; i < n; ++i) {
        Press({640, 360});
        Release({640, 360});
    }
    EXPECT_EQ(menu->trigerAnimId % n, 0) << "the poses wrap after the last";

    // A drag from the centre to the right turns the character against it and switches nothing.
    const int before = menu->trigerAnimId;
    Press({640, 360});
    for (int i = 1; i <= 10; ++i) {
        // Ten steps of 30 pixels, one per frame, take the finger from 640 to 940, far beyond what
        // passes for a tap.
        Input::InjectTouchMove(1, {640.0f + 30.0f * i, 360});
        Frames(1);
    }
    EXPECT_LT(menu->direct, 0.0f);
    // Read while the finger is still down, so one more frame must carry the turn further the same
    // way.
    const float turned = menu->turned();
    Frames(1);
    EXPECT_LT(menu->turned(), turned) << "against the drag";
    // The turn is drawn as a change of the mesh's horizontal scale, so the scale has to follow the
    // angle in the same frame.
    EXPECT_FLOAT_EQ(menu->charMesh->transform()->localScale().x, engine::FlatTurnWidth(menu->turned()));
    Release({940, 360});
    EXPECT_EQ(menu->trigerAnimId, before);
    // Left alone it coasts back to the slow idle turn.
    Frames(240);
    // The 240 frames are four seconds of coasting. The tolerance leaves room for the idle turn,
    // which need not be exactly zero.
    EXPECT_NEAR(menu->direct, 0.0f, 0.05f);
    EXPECT_FALSE(menu->wasTapped);
}

TEST_F(ShareScreenTest, SettingsSwitchTheNameAndTheHueAndLeaveTheirSideAlone) {
    menu->ShowOption();
    Frames(30);
    auto* popUp = dynamic_cast<ShareSettingpopUp*>(PopUpController::Instance()->GetActivePopUp("ShareSetting"));
    ASSERT_NE(popUp, nullptr) << "the settings pop-up is kept between showings";
    ASSERT_TRUE(popUp->nameToggle && popUp->hueSlider);
    EXPECT_TRUE(popUp->nameToggle->isOn());
    // The toggle and the slider act on the menu straight away, so no frame is run between a change
    // and its checks.
    popUp->nameToggle->SetIsOn(false);
    EXPECT_FALSE(menu->shareOption.nickNameOn);
    EXPECT_FALSE(menu->nickNamHolder->gameObject()->activeSelf());
    popUp->hueSlider->SetValue(0.4f);
    EXPECT_FLOAT_EQ(menu->shareOption.hue, 0.4f);
    // One hue has to reach both the stage's background and the sample inside the pop-up, or the
    // preview would not match the picture.
    EXPECT_FLOAT_EQ(menu->backGroundRenderers.front()->material().GetFloat("_Hue"), 0.4f);
    EXPECT_FLOAT_EQ(popUp->hueExample->material->GetFloat("_Hue"), 0.4f);
    // With the pop-up open, a press on its side does not start a drag.
    Press({1100, 360});
    EXPECT_FALSE(menu->wasTapped);
    Release({1100, 360});
    // The same kind of press at x = 500, clear of the panel, must still begin a drag, so the open
    // pop-up blocks its own side and not the whole screen.
    Press({500, 360});
    EXPECT_TRUE(menu->wasTapped);
    Release({500, 360});
    PopUpController::Instance()->CloseAll();
    Frames(30);
    // The choice holds for the run.
    GUIController::Instance()->ShowMenu(Id::MAIN, true);
    // Leaving and coming back runs the menu's Show again, which must apply the stored options
    // rather than reset them.
    GUIController::Instance()->ShowMenu(Id::SHARE, true);
    Frames(2);
    EXPECT_FALSE(menu->nickNamHolder->gameObject()->activeSelf());
    menu->ShowOption();
    Frames(2);
    // The old pointer is still good because closing the pop-up does not destroy it. Filling the
    // controls from the options must not fire their handlers in a way that turns the name back on.
    EXPECT_FALSE(popUp->nameToggle->isOn()) << "the pop-up shows the options as they are";
    EXPECT_FALSE(menu->nickNamHolder->gameObject()->activeSelf()) << "filling it changes nothing";
}

TEST_F(ShareScreenTest, LeavingTheScreenClosesItsSettings) {
    menu->ShowOption();
    Frames(30);
    ASSERT_TRUE(PopUpController::Instance()->IsPopUpActive("ShareSetting"));
    // Leaves through the menu's own method without closing the pop-up first, so the closing has to
    // come from the menu.
    menu->ToMainMenu(); // the back button, in reach beside the open panel
    Frames(30);
    EXPECT_FALSE(PopUpController::Instance()->IsPopUpActive("ShareSetting"))
        << "the panel would stay over the main menu";
}

TEST_F(ShareScreenTest, FirstSharePaysTwoGemsOnceAndWritesThePictureBesideTheData) {
    PlayerInfo* player = PlayerInfo::Instance();
    const int gems = player->gems.GetValue();
    // Two buttons stand for the same action: the one that offers gems shows until the reward is
    // paid, then the plain one takes its place.
    ASSERT_TRUE(menu->shareFroGems->gameObject()->activeSelf());
    ASSERT_FALSE(menu->share->gameObject()->activeSelf());
    menu->Share();
    const std::string path = (std::filesystem::path(folder.Path()) / "screen.png").string();
    EXPECT_EQ(DataSender::ScreenShotName(), path);
    ASSERT_EQ(ShareSheet::requests().size(), 1u);
    EXPECT_EQ(ShareSheet::requests().back().file, path);
    // The sheet's title is the fixed sentence, a space and the link from the settings.
    EXPECT_EQ(ShareSheet::requests().back().title,
              "Can you beat my result? Race me! https://store.example.com/apps/details?id=com.tinyhill.hillrunners");
    Texture2D written;
    ASSERT_TRUE(written.LoadFile(path));
    EXPECT_EQ(written.width(), 1280);
    EXPECT_EQ(written.height(), 720);
    // Twenty frames are a third of a second, short of the delay; the twenty after them bring the
    // total to two thirds, past it.
    Frames(20);
    EXPECT_EQ(player->gems.GetValue(), gems) << "the reward waits half a second";
    Frames(20);
    EXPECT_EQ(player->gems.GetValue(), gems + 2);
    // The payment is also recorded in the store, not just in the menu.
    EXPECT_EQ(SPlayerPrefs::GetInt(ShareMenu::kRewardKey, 0), 1);
    EXPECT_FALSE(menu->shareFroGems->gameObject()->activeSelf());
    EXPECT_TRUE(menu->share->gameObject()->activeSelf());
    menu->Share();
    Frames(60);
    EXPECT_EQ(player->gems.GetValue(), gems + 2) << "a second share pays nothing";
    EXPECT_EQ(ShareSheet::requests().size(), 2u);
    // A window resized since: the picture takes the new size.
    Screen::SetResolution(960, 540);
    Frames(2);
    menu->Share();
    // The file is overwritten at the same path, so loading it again into the same texture must
    // give the new size, not the 1280 by 720 of the first share.
    ASSERT_TRUE(written.LoadFile(path));
    EXPECT_EQ(written.width(), 960);
    EXPECT_EQ(written.height(), 540);
}

TEST_F(ShareScreenTest, AnUnwritablePictureOpensNoSheetAndPaysNothing) {
    // A directory at the picture's path makes the write fail on any platform without touching
    // permissions.
    std::filesystem::create_directories(DataSender::ScreenShotName()); // a folder where the file should go
    const int gems = PlayerInfo::Instance()->gems.GetValue();
    // Cleared so that the message found below can only come from this share.
    Log::Clear();
    menu->Share();
    // A full second, twice the reward's delay, so a payment that was merely late would be caught
    // too.
    Frames(60);
    EXPECT_TRUE(ShareSheet::requests().empty());
    EXPECT_EQ(PlayerInfo::Instance()->gems.GetValue(), gems);
    EXPECT_TRUE(Log::Contains("could not write the picture"));
}

TEST_F(ShareScreenTest, ALinkThatIsNotPlainHttpIsLeftOut) {
    Log::Clear();
    // A link of another scheme is dropped together with the space before it, leaving just the
    // sentence, and the log says so. An https link is appended again as soon as the setting
    // changes, so the text is built anew on each call.
    Settings::Set("share_link", "javascript:alert(1)");
    EXPECT_EQ(ShareMenu::ShareText(), "Can you beat my result? Race me!");
    EXPECT_TRUE(Log::Contains("left out"));
    Settings::Set("share_link", "https://runner.example.com/get");
    EXPECT_EQ(ShareMenu::ShareText(), "Can you beat my result? Race me! https://runner.example.com/get");
}

TEST_F(ShareScreenTest, ScreensLookFinished) {
    // The waits before each picture let opening movements finish, so the captures match their
    // references from run to run.
    Frames(30);
    Shot("share");
    menu->ShowOption();
    Frames(40);
    Shot("share_setting");
    PopUpController::Instance()->CloseAll();
    GUIController::Instance()->ShowMenu(Id::SHARE, true);
    Frames(30);
    menu->Share();
    Texture2D shared;
    // Compares the file that was written, not the screen, so the watermark and whatever else
    // sharing changes are covered.
    ASSERT_TRUE(shared.LoadFile(DataSender::ScreenShotName()));
    testsupport::ExpectMatchesReference(shared, "tests/screens/shared_picture.png", "screens_shared_picture.png");
}

} // namespace
