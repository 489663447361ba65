// The menus: the registry and its switching, the boot bar, the carousel's snap, flick and overshoot, the
// bottom bar's counters and star text, the friends' room dialog, the name dialog's cancel and the card
// scroller's decisions; and pictures of the screens.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/PopUpController.h"
#include "game/menus/AbstractMenu.h"
#include "game/menus/BaseDownMenu.h"
#include "game/menus/CreateRoompopUp.h"
#include "game/menus/CustomScroller.h"
#include "game/menus/GUIController.h"
#include "game/menus/LoadingBar.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuHooks.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/PlayerInfo.h"
#include "tests/support/GameReset.h"
#include "tests/support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace engine;
using Id = AbstractMenu::MenuListID;

namespace {

void Frames(int n) {
    for (int i = 0; i < n; ++i) World::Get().Frame(1.0 / 60.0);
}

class MenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("RUNNER_DATA_DIR", ::testing::TempDir().c_str(), 1);
        testsupport::ResetGameWorldQuietly();
        AbstractMenu::ClearRegistry();
        MenuHooks::Reset();
        Input::Reset();
        Screen::SetResolution(1280, 720);
    }
    void TearDown() override {
        testsupport::ResetGameWorld();
        AbstractMenu::ClearRegistry();
        Log::SetEcho(true);
    }
    static AbstractMenu* Menu(Id id) {
        GameObject* go = GameObject::Create("Menu");
        auto* m = go->AddComponent<AbstractMenu>();
        m->menuID = id;
        return m;
    }
};

TEST_F(MenusTest, RegistryKeepsTheFirstAndDestroyingTheDuplicateKeepsIt) {
    AbstractMenu* first = Menu(Id::LOBBY);
    AbstractMenu* second = Menu(Id::LOBBY);
    AbstractMenu::RegisterMenu(first);
    AbstractMenu::RegisterMenu(second);
    AbstractMenu::RegisterMenu(Menu(Id::NONE));
    EXPECT_EQ(AbstractMenu::GetMenu(Id::LOBBY), first);
    EXPECT_EQ(AbstractMenu::GetMenu(Id::NONE), nullptr);
    Object::DestroyImmediate(second->gameObject());
    EXPECT_EQ(AbstractMenu::GetMenu(Id::LOBBY), first) << "a duplicate removes only its own entry";
}

TEST_F(MenusTest, ShowMenuHidesOthersAndSwitchesCameraAndCircles) {
    AbstractMenu* lobby = Menu(Id::LOBBY);
    AbstractMenu* game = Menu(Id::GAME);
    GameObject* guiGo = GameObject::Create("GUI");
    guiGo->SetActive(false);
    auto* gui = guiGo->AddComponent<GUIController>();
    gui->menus = {lobby, game};
    gui->magicCircle = GameObject::Create("Circle");
    gui->magicShareCircle = GameObject::Create("Share");
    guiGo->SetActive(true);
    Frames(1);
    struct Case {
        Id id;
        bool hide, lobbyShown, gameShown, circle, share;
    };
    const Case cases[] = {{Id::LOBBY, true, true, false, false, false},
                          {Id::PAUSE, true, true, false, false, false}, // not registered: nothing hidden
                          {Id::GAME, false, true, true, false, false},
                          {Id::MAIN, false, true, true, true, false},
                          {Id::SHARE, true, true, true, false, true},
                          {Id::GAME, true, false, true, false, false}};
    for (const Case& c : cases) {
        gui->ShowMenu(c.id, c.hide);
        EXPECT_EQ(lobby->gameObject()->activeSelf(), c.lobbyShown) << engine::EnumToString(c.id);
        EXPECT_EQ(game->gameObject()->activeSelf(), c.gameShown) << engine::EnumToString(c.id);
        EXPECT_EQ(gui->magicCircle->activeSelf(), c.circle);
        EXPECT_EQ(gui->magicShareCircle->activeSelf(), c.share);
    }
    EXPECT_EQ(gui->CreateBuyParticle(Color::white), nullptr) << "no main menu, no effect";
}

TEST_F(MenusTest, LoadingBarHiddenAtZeroAndFullAtOne) {
    GameObject* go = GameObject::Create("Bar");
    auto* back = GameObject::Create("Back", go->transform())->AddComponent<RectTransform>();
    back->SetSizeDelta({400, 30});
    auto* fill = GameObject::Create("Fill", back->transform())->AddComponent<RectTransform>();
    auto* bar = go->AddComponent<LoadingBar>();
    bar->backGround = back;
    bar->progressBar = fill;
    bar->SetProgress(0.0f);
    EXPECT_FALSE(go->activeSelf());
    bar->SetProgress(1.0f);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FLOAT_EQ(fill->rect().width, 400.0f);
    bar->SetProgress(0.25f);
    EXPECT_FLOAT_EQ(fill->rect().width, 100.0f);
}

TEST_F(MenusTest, StarTextCutsToTenths) {
    EXPECT_EQ(BaseDownMenu::StarText(4.99f, 5), "4.9 / 5");
    EXPECT_EQ(BaseDownMenu::StarText(2.35f, 3), "2.3 / 3");
    EXPECT_EQ(BaseDownMenu::StarText(2.0f, 3), "2 / 3");
}

// The whole menus scene, as the runner shows it.
class MenusSceneTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        ASSERT_TRUE(SceneManager::LoadScene("0_InitMenu"));
        Frames(40);
        main = AbstractMenu::GetMainMenu();
        ASSERT_NE(main, nullptr);
    }
    void Drag(Vector2 from, Vector2 to, int steps) {
        Input::InjectTouchDown(1, from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            Input::InjectTouchMove(1, from + (to - from) * (static_cast<float>(i) / steps));
            Frames(1);
        }
        Input::InjectTouchUp(1, to);
        Frames(1);
    }
    void Shot(const char* name) {
        Texture2D shot = ScreenCapture::CaptureScreenshotAsTexture();
        testsupport::ExpectMatchesReference(shot, std::string("tests/menus/reference/") + name + ".png",
                                            std::string("menus_") + name + ".png");
    }
    MainMenu* main = nullptr;
};

TEST_F(MenusSceneTest, ReleaseSnapsByTheLineOfTheScreenShape) {
    const float w = main->screenSize;
    ASSERT_GT(w, 0.0f);
    struct Case {
        int width, height;
        float offset;
        int screen;
    };
    // Portrait: 0.6 of a screen; landscape: 0.3. The carousel's x grows toward negative screens.
    const Case cases[] = {{720, 1280, 0.59f, 0}, {720, 1280, 0.6f, 1}, {720, 1280, -0.6f, -1},
                          {1280, 720, 0.29f, 0}, {1280, 720, 0.3f, 1}};
    for (const Case& c : cases) {
        Screen::SetResolution(c.width, c.height);
        main->SellectScreen(0);
        main->transform()->SetPosition({c.offset * w, 0, 0});
        main->MoveToScreen();
        EXPECT_EQ(main->screenID(), c.screen) << c.width << "x" << c.height << " at " << c.offset;
    }
    Screen::SetResolution(1280, 720);
    main->SellectScreen(0);
    Frames(120);
    // A slow drag well past the line turns one screen, the way of the drag.
    Drag({1000, 400}, {300, 400}, 100);
    Frames(90);
    EXPECT_EQ(main->screenID(), -1);
}

TEST_F(MenusSceneTest, FlickAtTheEndOvershootsAndComesBack) {
    main->SellectScreen(-2);
    Frames(120);
    EXPECT_EQ(main->screenID(), -2);
    main->speedX = 30.0f; // finger moving left, away from the end
    main->speedY = 0.0f;
    main->slideTime = 0.0f;
    main->lastQuickSlideTime = -10.0f;
    ASSERT_TRUE(main->FastSlideCalculate(1.0f));
    EXPECT_EQ(main->screenID(), -2);
    EXPECT_FLOAT_EQ(main->additionalShift, -0.1f);
    EXPECT_FLOAT_EQ(main->forceX, -2.1f * main->screenSize);
    Frames(200);
    EXPECT_FLOAT_EQ(main->additionalShift, 0.0f);
    EXPECT_NEAR(main->x(), -2.0f * main->screenSize, 1.0f);
}

TEST_F(MenusSceneTest, MoveToScreenRoundsHalvesToEven) {
    main->MoveToScreen(1.5f);
    EXPECT_EQ(main->screenID(), 2);
    main->SellectScreen(0);
    main->MoveToScreen(2.5f);
    EXPECT_EQ(main->screenID(), 2);
    main->MoveToScreen(-0.5f);
    EXPECT_EQ(main->screenID(), 2);
}

TEST_F(MenusSceneTest, BottomStripTouchNeverDrags) {
    Drag({900, 20}, {100, 20}, 20);
    Frames(60);
    EXPECT_EQ(main->screenID(), 0);
}

TEST_F(MenusSceneTest, CountersRollTowardTheWallet) {
    PlayerInfo* player = PlayerInfo::Instance();
    BaseDownMenu* bar = main->baseMenu.get();
    bar->freezeCoinTime = 0.0f;
    player->souls = 0;
    player->gems = 0;
    Frames(200);
    player->souls = 100;
    player->gems = 50;
    std::vector<int> souls, gems;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        souls.push_back(bar->prevSoul.GetValue());
        gems.push_back(bar->prevGems.GetValue());
    }
    const std::vector<int> expected{11, 21, 30, 38, 46, 53, 59, 65, 70, 74, 78, 82, 85, 88, 91, 93, 95, 97, 99, 100};
    EXPECT_EQ(souls, expected);
    EXPECT_EQ(std::vector<int>(gems.begin(), gems.begin() + 6), (std::vector<int>{3, 6, 9, 12, 15, 17}));
    player->souls = 0;
    Frames(1);
    EXPECT_EQ(bar->prevSoul.GetValue(), 89);
    player->souls = 20000000;
    player->gems = -3;
    Frames(1);
    EXPECT_EQ(player->souls.GetValue(), BaseDownMenu::MAX_SOULS);
    EXPECT_EQ(player->gems.GetValue(), 0);
}

TEST_F(MenusSceneTest, CreateRoomPadsTheNameAndStepsTheSize) {
    PhotonController* photon = PhotonController::Instance();
    photon->createCustomRoomName = "ab";
    GameObject* go = GameObject::Create("CreateRoom");
    auto* dialog = go->AddComponent<CreateRoompopUp>();
    dialog->Open();
    ASSERT_EQ(photon->createCustomRoomName.size(), 5u);
    for (char c : photon->createCustomRoomName.substr(2)) EXPECT_TRUE(c >= 'a' && c <= 'y');
    std::vector<int> sizes;
    photon->createCustomRoomSize = 3;
    for (int i = 0; i < 7; ++i) {
        dialog->OnRoomSize();
        sizes.push_back(photon->createCustomRoomSize);
    }
    EXPECT_EQ(sizes, (std::vector<int>{4, 5, 6, 7, 8, 3, 4}));
}

TEST_F(MenusSceneTest, ScreensLookFinished) {
    // A fixed name and colour: a new player's name is random.
    PhotonController::Instance()->photonLobbyData.userNameText = "Mia";
    PhotonController::Instance()->photonLobbyData.color = Color(1.0f, 0.3f, 0.64f, 1.0f);
    Frames(60);
    Shot("main_play");
    main->SellectScreen(1);
    Frames(8);
    Shot("carousel_turn");
    Frames(80);
    Shot("shop_characters");
    main->SellectScreen(-2);
    Frames(120);
    Shot("challenges");
    main->SellectScreen(0);
    Frames(120);
    main->QuitGame();
    Frames(40);
    Shot("dialog_quit");
    PopUpController::Instance()->CloseAll();
    Frames(40);
    GUIController::Instance()->ShowMenu(Id::LOBBY, true);
    Frames(5);
    Shot("lobby_shell");
}

} // namespace
