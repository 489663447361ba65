// The menus: the registry and its switching, the boot bar, the carousel's snap, flick and overshoot, the
// bottom bar's counters and star text, the friends' room dialog, the name dialog's cancel and the card
// scroller's decisions; and pictures of the screens.
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/prefs/PrefsTestFolder.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/PopUpController.h"
#include "game/ads/AdsHooks.h"
#include "game/foundation/AnaliticsProxy.h"
#include "game/foundation/PopUpHooks.h"
#include "game/missions/ChallengeScreens.h"
#include "game/missions/PlayerProfile.h"
#include "game/profile/ProfileHooks.h"
#include "game/race/ChallengeEvents.h"
#include "game/race/RaceScreen.h"
#include "game/racers/FinishHooks.h"
#include "game/menus/AbstractMenu.h"
#include "game/menus/BaseDownMenu.h"
#include "game/menus/CreateRoompopUp.h"
#include "game/menus/CustomScroller.h"
#include "game/menus/GUIController.h"
#include "game/menus/LoadMenu.h"
#include "game/menus/LoadingBar.h"
#include "game/menus/PopUpPlayerSetting.h"
#include "game/menus/PopUpSettings.h"
#include "game/menus/ShopCard.h"
#include "game/menus/TouchLocalController.h"
#include "engine/ui/InputField.h"
#include "game/foundation/SoundController.h"
#include "game/menus/MainMenu.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/PlayerInfo.h"
#include "game/racers/CharMesh.h"
#include "game/racers/TapController.h"
#include "game/racers/ShaderController.h"
#include "engine/render/ParticleSystem.h"
#include "tests/prefs/PrefsTestFolder.h"
#include "tests/support/GameReset.h"
#include "tests/support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;
using Id = AbstractMenu::MenuListID;

namespace {

// A wait in these tests is a number of frames at a fixed 1/60 s: Frames(60) is one second and
// Frames(120) two. Input injected before the call is seen by the first of those frames.
void Frames(int n) {
    for (int i = 0; i < n; ++i) World::Get().Frame(1.0 / 60.0);
}

// Registry, input, preferences and screen size are process-wide, so a test would inherit them from
// the one before. SetUp puts them into a known state after the world has been reset, and TearDown
// takes the world down before the stores it may still use.
class MenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A store of its own: a shared one would carry another run's profile into the pictures.
        ::setenv("RUNNER_DATA_DIR", folder.Path().c_str(), 1);
        // The reset comes before ClearRegistry because destroying a menu also touches the
        // registry, as the duplicate test below shows. Clearing afterwards drops whatever entry is
        // still left.
        testsupport::ResetGameWorldQuietly();
        // The same folder as the environment variable above, so code that takes its path from
        // either one works on this test's store.
        PlayerPrefs::Open(folder.Path());
        AbstractMenu::ClearRegistry();
        Input::Reset();
        Screen::SetResolution(1280, 720);
    }
    void TearDown() override {
        // The world goes first, while the preferences are still open, so a component that saves
        // while being destroyed still finds its store.
        testsupport::ResetGameWorld();
        AbstractMenu::ClearRegistry();
        PlayerPrefs::Close();
        ::unsetenv("RUNNER_DATA_DIR");
        // MenuCharacterIsTheDressedCurrentCharacter switches the echo off and does not switch it
        // back, so it is restored here for the tests that follow.
        Log::SetEcho(true);
    }
    // A member, because it has to exist before SetUp asks for its path and to outlive TearDown,
    // which closes the store inside it. The test framework destroys the fixture after TearDown.
    PrefsTestFolder folder;
    // Makes a bare menu with nothing but its ID set. The ID is assigned after AddComponent, so a
    // test that needs the menu in the registry calls RegisterMenu or lists it in
    // GUIController::menus.
    static AbstractMenu* Menu(Id id) {
        GameObject* go = GameObject::Create("Menu");
        auto* m = go->AddComponent<AbstractMenu>();
        m->menuID = id;
        return m;
    }
};

// The registry holds one menu per ID and the first one wins: registering a second LOBBY changes
// nothing, and a menu with ID NONE is not stored at all.
TEST_F(MenusTest, RegistryKeepsTheFirstAndDestroyingTheDuplicateKeepsIt) {
    AbstractMenu* first = Menu(Id::LOBBY);
    AbstractMenu* second = Menu(Id::LOBBY);
    AbstractMenu::RegisterMenu(first);
    AbstractMenu::RegisterMenu(second);
    AbstractMenu::RegisterMenu(Menu(Id::NONE));
    EXPECT_EQ(AbstractMenu::GetMenu(Id::LOBBY), first);
    EXPECT_EQ(AbstractMenu::GetMenu(Id::NONE), nullptr);
    // DestroyImmediate removes the duplicate within the call. An ordinary deferred destruction
    // would leave the next line checking a registry that nothing has touched yet.
    Object::DestroyImmediate(second->gameObject());
    EXPECT_EQ(AbstractMenu::GetMenu(Id::LOBBY), first) << "a duplicate removes only its own entry";
}

TEST_F(MenusTest, ShowMenuHidesOthersAndSwitchesCameraAndCircles) {
    AbstractMenu* lobby = Menu(Id::LOBBY);
    AbstractMenu* game = Menu(Id::GAME);
    GameObject* guiGo = GameObject::Create("GUI");
    // Built inactive so that the menu list and both circles are in place before activation lets
    // the component start. On an active object it would wake with an empty list.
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
    // The rows run in order on the same controller, so each starts from what the row above left.
    // Row three shows GAME without hiding, and the lobby is still up from row one; the last row
    // asks for GAME again with hiding and the lobby goes. The circles follow the requested ID even
    // when no such menu is registered: MAIN lights magicCircle, and SHARE swaps it for
    // magicShareCircle.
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
    // Zero switches the whole bar object off, so the next call reaches an inactive bar and has to
    // switch it on again by itself. No frame is stepped in between: the width follows directly
    // from the call, and with a back of 400 a progress of 0.25 gives 100.
    bar->SetProgress(0.0f);
    EXPECT_FALSE(go->activeSelf());
    bar->SetProgress(1.0f);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FLOAT_EQ(fill->rect().width, 400.0f);
    bar->SetProgress(0.25f);
    EXPECT_FLOAT_EQ(fill->rect().width, 100.0f);
}

// The tenths are cut, not rounded: 4.99 rounded would read 5.0 and claim a star that is not yet
// earned. A whole value drops its decimals, so 2.0 gives "2", not "2.0".
TEST_F(MenusTest, StarTextCutsToTenths) {
    EXPECT_EQ(BaseDownMenu::StarText(4.99f, 5), "4.9 / 5");
    EXPECT_EQ(BaseDownMenu::StarText(2.35f, 3), "2.3 / 3");
    EXPECT_EQ(BaseDownMenu::StarText(2.0f, 3), "2 / 3");
}

TEST_F(MenusTest, MenuDialogsLoadCleanly) {
    // The closing loop turns each remaining log entry into a failure, so entries from the set-up
    // have to go first. What is left then comes from loading the four dialogs.
    Log::Clear();
    for (const char* name : {"PopUps/CreateRoom", "PopUps/PlayerSetting", "PopUps/Settings", "PopUps/ShareSetting"}) {
        GameObject* t = Resources::Load(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_NE(t->GetComponent<PopUp>(), nullptr) << name;
    }
    for (const auto& e : Log::Entries()) ADD_FAILURE() << e.text;
}

// A finger is accepted or refused when it goes down, and that decision holds until it is lifted.
// Two can be tracked at once, and a place that becomes free later does not go to a finger that was
// refused.
TEST_F(MenusTest, TrackerFollowsTwoFingersAndIgnoresAThirdForItsLife) {
    auto* touch = GameObject::Create("Touch")->AddComponent<TouchLocalController>();
    std::vector<std::string> calls;
    touch->startTouchCallback = [&](auto&, Vector2 p) { calls.push_back("start " + std::to_string(int(p.x))); };
    // The hold and end callbacks also check isSwipeDown: it is set while the finger is down and
    // already cleared when the end callback runs.
    touch->holdTouchCallback = [&](auto& d, Vector2) {
        EXPECT_TRUE(d.isSwipeDown);
        calls.push_back("hold");
    };
    touch->endTouchCallback = [&](auto& d, Vector2) {
        EXPECT_FALSE(d.isSwipeDown);
        calls.push_back("end");
    };
    // All three go down before the same frame, so they compete for two places and the order of
    // injection decides: 1 and 2 start, 3 does not.
    Input::InjectTouchDown(1, {100, 100});
    Input::InjectTouchDown(2, {200, 100});
    Input::InjectTouchDown(3, {300, 100});
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"start 100", "start 200"}));
    calls.clear();
    // Lifting finger 1 frees a place while finger 3 is still down. Moving finger 3 afterwards
    // would start it if the tracker looked again at fingers it had refused.
    Input::InjectTouchUp(1, {100, 100});
    Frames(1);
    Input::InjectTouchMove(3, {320, 100});
    Frames(1);
    Input::InjectTouchUp(2, {200, 100});
    Input::InjectTouchUp(3, {320, 100});
    Frames(1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "end"), 2) << "the third finger never started";
    // rfind with position 0 tests for a prefix, so this counts start calls whatever their
    // coordinate. None may appear after the clear above.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](auto& c) { return c.rfind("start", 0) == 0; }), 0);
    touch->SetTapEnable(false);
    Input::InjectTouchDown(4, {10, 10});
    Frames(1);
    EXPECT_TRUE(touch->touchesList.empty());
    // Finger 4 is lifted before the switch goes back on, so no finger is left over from the
    // disabled time to disturb the next part.
    Input::InjectTouchUp(4, {10, 10});
    Frames(1);

    // The in-race touch input's switch holds the menus too.
    touch->SetTapEnable(true);
    TapController::Instance()->SetTapEnable(false);
    calls.clear();
    // The touch goes down and up again while TapController is disabled. The empty list afterwards
    // means that neither a start nor an end got through, although this tracker's own switch is on.
    Input::InjectTouchDown(5, {30, 10});
    Frames(1);
    Input::InjectTouchUp(5, {30, 10});
    Frames(1);
    EXPECT_TRUE(calls.empty());
    TapController::Instance()->SetTapEnable(true);
    // A new finger after both switches are back on starts normally, so the switch in TapController
    // suspends the tracker without leaving it stuck.
    Input::InjectTouchDown(6, {40, 10});
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"start 40"}));
}

// The plane is the set of points p with normal · p + distance = 0. With normal (0, 0, -1) a
// distance of 5 puts it at z = 5, in front of the camera at z = -10, and a distance of -20 puts it
// at z = -20, behind it. The screen's centre looks along z, so a plane with normal (1, 0, 0) is
// never met.
TEST_F(MenusTest, RayMissesGiveZero) {
    GameObject* camGo = GameObject::Create("Cam");
    auto* cam = camGo->AddComponent<Camera>();
    camGo->transform()->SetPosition({0, 0, -10});
    auto* touch = GameObject::Create("Touch")->AddComponent<TouchLocalController>();
    touch->myCamera = cam;
    EXPECT_EQ(touch->GetTapOnPlane({640, 360}, {1, 0, 0}, 0.0f), Vector3{}) << "parallel";
    EXPECT_EQ(touch->GetTapOnPlane({640, 360}, {0, 0, -1}, -20.0f), Vector3{}) << "behind the camera";
    const Vector3 hit = touch->GetTapOnPlane({640, 360}, {0, 0, -1}, 5.0f);
    EXPECT_NEAR(hit.z, 5.0f, 1e-4f);
}

// A list of three cards 2 units apart with the pointer where the test puts it.
class ScrollerTest : public MenusTest {
protected:
    // The base set-up comes first because it resets the world; objects created before it would be
    // lost.
    void SetUp() override {
        MenusTest::SetUp();
        GameObject* parent = GameObject::Create("Panel");
        parent->AddComponent<RectTransform>();
        GameObject* list = GameObject::Create("List", parent->transform());
        auto* rt = list->AddComponent<RectTransform>();
        rt->SetSizeDelta({4, 30});
        for (int i = 0; i < 3; ++i) {
            auto* card =
                GameObject::Create("Card" + std::to_string(i), list->transform())->AddComponent<RectTransform>();
            card->SetSizeDelta({2, 2});
            // The card middles lie at y = 0, -2 and -4, which is what the tests' pointer positions
            // are measured against.
            card->transform()->SetLocalPosition({0, -2.0f * i, 0});
            const std::string name = card->gameObject()->name();
            // The name is captured by value because the local goes away with this loop turn, while
            // the callback runs later, inside a test.
            card->gameObject()->AddComponent<ShopCard>()->onPressCallback = [this, name](Vector2) {
                pressed.push_back(name);
            };
        }
        // The scroller is added once its cards exist. Its pointer source is replaced by the
        // pointer member, so a test moves the finger by assigning a world position instead of
        // injecting touches.
        scroller = list->AddComponent<CustomScroller>();
        scroller->pointerInWorld = [this] { return pointer; };
    }
    // The position is set before the event, because the scroller reads it through pointerInWorld
    // and takes the start of the gesture from there.
    void Press(Vector2 at) {
        pointer = at;
        scroller->OnPointerDown(event);
    }
    // Sends the up and then the click, as the event system does at the end of a press. The click
    // comes after a scroll or a swipe too, so the scroller itself has to tell those from a tap.
    void Release() {
        scroller->OnPointerUp(event);
        scroller->OnPointerClick(event);
    }
    CustomScroller* scroller = nullptr;
    Vector2 pointer;
    std::vector<std::string> pressed;
    // Has no event system behind it; the scroller gets its position from pointerInWorld, not from
    // the event.
    PointerEventData event{nullptr};
};

TEST_F(ScrollerTest, DecidesScrollSwipeOrTap) {
    // At y = -2.1 the distances to the three middles are 2.1, 0.1 and 1.9, so a release without
    // movement presses Card1.
    Press({0, -2.1f});
    Frames(3);
    EXPECT_TRUE(scroller->isPressed) << "no movement: undecided";
    EXPECT_FALSE(scroller->allowScreenSlide());
    Release();
    EXPECT_EQ(pressed, (std::vector<std::string>{"Card1"})) << "the card whose middle is nearest";
    pressed.clear();
    Press({0, 0});
    pointer = {0.5f, 0.0f};
    Frames(1);
    EXPECT_TRUE(scroller->allowScreenSlide()) << "horizontal: handed to the carousel";
    Release();
    EXPECT_TRUE(pressed.empty()) << "a swipe presses no card";
    Press({0, 0});
    // The same half unit as before, now upward: the direction of the first movement decides
    // between scrolling the list and handing over to the carousel.
    pointer = {0.0f, 0.5f};
    Frames(1);
    EXPECT_TRUE(scroller->isSliding);
    // A large move right before the release gives the list speed, so it goes on gliding after the
    // finger is gone. isSlidingEnd marks that glide.
    pointer = {0.0f, 3.0f};
    Frames(5);
    Release();
    EXPECT_TRUE(scroller->isSlidingEnd);
    EXPECT_TRUE(pressed.empty());
    Frames(1);
    Press({0, 0});
    Frames(2); // the glide goes on while the new press is decided
    Release();
    EXPECT_TRUE(pressed.empty()) << "a tap while the list glides presses nothing";
    EXPECT_FALSE(scroller->isSlidingEnd) << "and stops the glide";
}

// The first half unit settles that the gesture is a scroll, and the jump to 5 then pulls the list
// along. Three cards cannot fill the list, so after the release it comes to rest at
// downBorederLim; 400 frames, about 6.7 s, leave time for that.
TEST_F(ScrollerTest, ShortListSettlesAtTheLowerBound) {
    Press({0, 0});
    pointer = {0, 0.5f};
    Frames(1);
    pointer = {0, 5.0f};
    Frames(10);
    Release();
    Frames(400);
    EXPECT_NEAR(scroller->transform()->position().y, scroller->downBorederLim, 0.05f);
}

TEST_F(MenusTest, BootLoadsTheMenusOnceAndGoes) {
    // A static that survives from test to test. If it were still true, the boot screen would start
    // no load and the checks after the picture would fail.
    LoadMenu::wasLoaded = false;
    ASSERT_TRUE(SceneManager::LoadScene("Boot"));
    Frames(1);
    GameObject* screen = GameObject::Find("LoadingScreen");
    ASSERT_NE(screen, nullptr);
    LoadMenu* boot = screen->GetComponent<LoadMenu>();
    ASSERT_TRUE(boot && boot->loadingBar);
    EXPECT_FALSE(boot->loadingBar->gameObject()->activeSelf()) << "hidden at 0";
    EXPECT_TRUE(Application::screenKeptOn());
    Frames(10);
    // The bar is set by hand so that the picture does not depend on how far the load has come.
    boot->loadingBar->SetProgress(0.6f);
    testsupport::ExpectMatchesReference(ScreenCapture::CaptureScreenshotAsTexture(),
                                        "tests/menus/reference/loading.png", "menus_loading.png");
    Frames(60);
    EXPECT_TRUE(LoadMenu::wasLoaded);
    EXPECT_NE(AbstractMenu::GetMainMenu(), nullptr);
    EXPECT_EQ(GameObject::Find("LoadingScreen"), nullptr);
    // A second loader in the same process starts nothing.
    GameObject* again = GameObject::Create("Again");
    // Inactive while the delay is set to 0, so that the component starts with that value. With the
    // normal delay the test could pass just because the loader had not yet got to its decision.
    again->SetActive(false);
    auto* loader = again->AddComponent<LoadMenu>();
    loader->delay = 0.0f;
    again->SetActive(true);
    Frames(30);
    // A null async means that no load was begun. The object is still there as well, so a loader
    // that has nothing to do does not remove itself either.
    EXPECT_EQ(loader->async, nullptr);
    EXPECT_NE(GameObject::Find("Again"), nullptr);
    // Leaves the flag as the next test expects it, since the fixture does not reset it.
    LoadMenu::wasLoaded = false;
}

// The whole menus scene, as the runner shows it.
class MenusSceneTest : public MenusTest {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests use main without
    // checking it again.
    void SetUp() override {
        MenusTest::SetUp();
        ASSERT_TRUE(SceneManager::LoadScene("0_InitMenu"));
        Frames(40);
        main = AbstractMenu::GetMainMenu();
        ASSERT_NE(main, nullptr);
    }
    // Moves one finger in a straight line, one move per frame, so steps sets the speed: 700 pixels
    // in 100 steps are 7 a frame, 800 in 20 steps are 40. The last step lands exactly on the end
    // point, where the finger is then lifted.
    void Drag(Vector2 from, Vector2 to, int steps) {
        Input::InjectTouchDown(1, from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            // The cast keeps the fraction. Integer division would give 0 until the last step, and
            // the drag would become a single jump.
            Input::InjectTouchMove(1, from + (to - from) * (static_cast<float>(i) / steps));
            Frames(1);
        }
        Input::InjectTouchUp(1, to);
        Frames(1);
    }
    // The name picks the reference picture and, with the prefix menus_, the name given to the new
    // one. Whatever is random or moving has to be fixed before the call.
    void Shot(const char* name) {
        Texture2D shot = ScreenCapture::CaptureScreenshotAsTexture();
        testsupport::ExpectMatchesReference(shot, std::string("tests/menus/reference/") + name + ".png",
                                            std::string("menus_") + name + ".png");
    }
    MainMenu* main = nullptr;
};

// The lower areas reach the menus through these static callables, which the running scene fills
// in. The test checks that they are set, not what they do; an entry converts to false while
// nothing is assigned. A new hook has to be added to this list by hand.
TEST_F(MenusSceneTest, EveryHookOfTheLowerAreasIsFilledByTheRunningGame) {
    EXPECT_TRUE(PlayerProfile::IsExist()) << "a manager of the menus' scene, so the first finish posts its score";
    const std::pair<const char*, bool> hooks[] = {
        {"challenge events", static_cast<bool>(ChallengeEvents::addMData)},
        {"challenge race start", static_cast<bool>(ChallengeEvents::beginRace)},
        {"challenge menu state", static_cast<bool>(ChallengeEvents::updateChallangeMenuState)},
        {"sub factors", static_cast<bool>(ChallengeEvents::addMSubFactor)},
        {"screens", static_cast<bool>(RaceScreen::showMenu)},
        {"finish panel", static_cast<bool>(RaceScreen::showFinishMenu)},
        {"countdown", static_cast<bool>(RaceScreen::startCountdown)},
        {"ability roll", static_cast<bool>(RaceScreen::rollAbility)},
        {"kill feed", static_cast<bool>(RaceScreen::addKillLine)},
        {"finish rows", static_cast<bool>(RaceScreen::makeFinishRow)},
        {"event system", static_cast<bool>(RaceScreen::setEventSystem)},
        {"hint bubbles", static_cast<bool>(RaceScreen::showTutorial)},
        {"ability button", static_cast<bool>(TapController::useAbility)},
        {"score posting", static_cast<bool>(FinishHooks::postPointScore)},
        {"purchase effect", static_cast<bool>(CharMesh::playBuyParticles)},
        {"pop-up sound", static_cast<bool>(PopUpHooks::popUpSound)},
        {"click sound", static_cast<bool>(PopUpHooks::clickSound)},
        {"run look", static_cast<bool>(AnaliticsProxy::runLookSource)},
        {"custom room", static_cast<bool>(ProfileHooks::setCustomRoom)},
        {"lobby name", static_cast<bool>(ProfileHooks::lobbyUserName)},
        {"level rewards", static_cast<bool>(ProfileHooks::grantLevelRewards)},
        {"challenge save", static_cast<bool>(ProfileHooks::saveChallenges)},
        {"server clock", static_cast<bool>(ProfileHooks::checkServerTime)},
        {"video wait", static_cast<bool>(AdsHooks::timeLeft && AdsHooks::rewardTreshold && AdsHooks::addWaitLevel)},
        {"challenge toasts", static_cast<bool>(ChallengeScreens::showChallengeToast)},
        {"level pop-up snapshot", static_cast<bool>(ChallengeScreens::snapshotLevelSetting)},
    };
    // EXPECT rather than ASSERT, so one run names all the hooks that are empty.
    for (const auto& [what, filled] : hooks) EXPECT_TRUE(filled) << what;
}

TEST_F(MenusSceneTest, ReleaseSnapsByTheLineOfTheScreenShape) {
    const float w = main->screenSize;
    ASSERT_GT(w, 0.0f);
    struct Case {
        int width, height;
        float offset;
        int screen;
    };
    // Portrait: 0.6 of a screen; landscape: 0.3. The carousel's x grows toward negative screens.
    const Case cases[] = {{720, 1280, 0.59f, 0},
                          {720, 1280, 0.6f, 1},
                          {720, 1280, -0.6f, -1},
                          {1280, 720, 0.29f, 0},
                          {1280, 720, 0.3f, 1}};
    // Each row goes back to screen 0 and places the carousel by hand, so it does not depend on the
    // row before. In landscape 0.29 of a screen falls back to 0 and 0.3 turns to 1, so the line
    // itself already counts as turned; in portrait the same holds for 0.59 and 0.6, on both sides.
    for (const Case& c : cases) {
        Screen::SetResolution(c.width, c.height);
        main->SellectScreen(0);
        main->transform()->SetPosition({c.offset * w, 0, 0});
        main->MoveToScreen();
        EXPECT_EQ(main->screenID(), c.screen) << c.width << "x" << c.height << " at " << c.offset;
    }
    // Back to landscape, because the drag below is given in pixels of a 1280x720 screen; the two
    // seconds let the carousel come to rest first.
    Screen::SetResolution(1280, 720);
    main->SellectScreen(0);
    Frames(120);
    // A slow drag well past the line turns one screen, the way of the drag.
    Drag({1000, 400}, {300, 400}, 100);
    Frames(90);
    // The finger went 700 of 1280 pixels to the left, about 0.55 of the width and well beyond 0.3.
    // At 7 pixels a frame the line decides this turn, not a flick.
    EXPECT_EQ(main->screenID(), -1);
}

TEST_F(MenusSceneTest, FlickAtTheEndOvershootsAndComesBack) {
    main->SellectScreen(-2);
    Frames(120);
    EXPECT_EQ(main->screenID(), -2);
    // The flick is put straight into the fields that FastSlideCalculate reads, so the outcome does
    // not depend on the timing of injected touches.
    main->speedX = 30.0f; // finger moving left, away from the end
    main->speedY = 0.0f;
    main->slideTime = 0.0f;
    // Far in the past, so the half second in which a new slide is refused after a flick is long
    // over.
    main->lastQuickSlideTime = -10.0f;
    ASSERT_TRUE(main->FastSlideCalculate(1.0f));
    EXPECT_EQ(main->screenID(), -2);
    EXPECT_FLOAT_EQ(main->additionalShift, -0.1f);
    // The end screen stays selected and only the target moves: (-2 - 0.1) screens make -2.1 times
    // screenSize. The shift then goes back to 0 and the carousel returns to exactly -2 screens.
    EXPECT_FLOAT_EQ(main->forceX, -2.1f * main->screenSize);
    Frames(200);
    EXPECT_FLOAT_EQ(main->additionalShift, 0.0f);
    EXPECT_NEAR(main->x(), -2.0f * main->screenSize, 1.0f);
}

// The argument is a shift from the current screen, not a screen number. From 0, 1.5 rounds to 2;
// from 0 again, 2.5 rounds to 2 and not to 3; from 2, -0.5 rounds to 0 and leaves the screen at 2,
// where rounding away from zero would have turned back to 1.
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
    // Long and fast enough to turn a screen anywhere higher up. Touch y counts from the bottom, so
    // 20 lies inside the bottom bar.
    Drag({900, 20}, {100, 20}, 20);
    Frames(60);
    EXPECT_EQ(main->screenID(), 0);
}

TEST_F(MenusSceneTest, APurchaseReleasesTheCountersAndBurstsInTheCurrencysColour) {
    BaseDownMenu* bar = main->baseMenu.get();
    ASSERT_TRUE(main->charMesh && main->charMeshHolder);
    const ShaderController* shaders = ShaderController::Instance();
    ASSERT_NE(shaders, nullptr);
    // While this time is positive the shown numbers are held back. Setting it to 5 makes it
    // visible that the purchase itself ends the hold.
    bar->freezeCoinTime = 5.0f;
    // The holder already contains the character, so the burst is the child at the old count.
    const int before = main->charMeshHolder->childCount();
    // The argument selects the currency: 2 gives a burst in gemsColor.
    main->charMesh->BuyPlay(2);
    EXPECT_LE(bar->freezeCoinTime, 0.0f) << "the counters head for the new wallet at once";
    ASSERT_EQ(main->charMeshHolder->childCount(), before + 1);
    auto* burst = main->charMeshHolder->GetChild(before)->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->startColor, shaders->gemsColor);
    Frames(200); // 3 s later the burst is gone
    EXPECT_EQ(main->charMeshHolder->childCount(), before);
}

TEST_F(MenusSceneTest, CountersRollTowardTheWallet) {
    PlayerInfo* player = PlayerInfo::Instance();
    BaseDownMenu* bar = main->baseMenu.get();
    bar->freezeCoinTime = 0.0f;
    player->souls = 0;
    player->gems = 0;
    // Lets the shown numbers run down to 0 first, so that the sequence below starts from a known
    // value.
    Frames(200);
    player->souls = 100;
    player->gems = 50;
    std::vector<int> souls, gems;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        souls.push_back(bar->prevSoul.GetValue());
        gems.push_back(bar->prevGems.GetValue());
    }
    // The values fit a step of one plus a tenth of what is missing, rounded up and stopped at the
    // target: 100 missing gives 11, 62 gives 8, 9 gives 2 and the last 1 gives 1. The counter
    // therefore slows down but cannot stall short of the target. Gems move in smaller steps.
    const std::vector<int> expected{11, 21, 30, 38, 46, 53, 59, 65, 70, 74, 78, 82, 85, 88, 91, 93, 95, 97, 99, 100};
    EXPECT_EQ(souls, expected);
    EXPECT_EQ(std::vector<int>(gems.begin(), gems.begin() + 6), (std::vector<int>{3, 6, 9, 12, 15, 17}));
    // The same step downward: 100 too many gives 11, so 89 after one frame.
    player->souls = 0;
    Frames(1);
    EXPECT_EQ(bar->prevSoul.GetValue(), 89);
    // The bar also corrects the wallet itself, not just its display: within one frame souls are
    // cut to MAX_SOULS and negative gems are raised to 0.
    player->souls = 20000000;
    player->gems = -3;
    Frames(1);
    EXPECT_EQ(player->souls.GetValue(), BaseDownMenu::MAX_SOULS);
    EXPECT_EQ(player->gems.GetValue(), 0);
}

TEST_F(MenusSceneTest, CreateRoomPadsTheNameAndStepsTheSize) {
    PhotonController* photon = PhotonController::Instance();
    photon->createCustomRoomName = "ab";
    // A bare component without the dialog's widgets is enough here, since the name and size it
    // edits live in PhotonController.
    GameObject* go = GameObject::Create("CreateRoom");
    auto* dialog = go->AddComponent<CreateRoompopUp>();
    dialog->Open();
    ASSERT_EQ(photon->createCustomRoomName.size(), 5u);
    // The typed "ab" stays in front and three random letters from a to y fill it up to five.
    for (char c : photon->createCustomRoomName.substr(2)) EXPECT_TRUE(c >= 'a' && c <= 'y');
    std::vector<int> sizes;
    photon->createCustomRoomSize = 3;
    for (int i = 0; i < 7; ++i) {
        dialog->OnRoomSize();
        sizes.push_back(photon->createCustomRoomSize);
    }
    // The size goes round from 3 to 8: seven presses from 3 give 4 to 8, then 3 again, then 4.
    EXPECT_EQ(sizes, (std::vector<int>{4, 5, 6, 7, 8, 3, 4}));
}

TEST_F(MenusSceneTest, NoSlideWithinHalfASecondOfAFlick) {
    // Pretends that a flick has just ended. The 20 moves below take a third of a second, so all of
    // them fall within the half second in which no new slide may begin.
    main->lastQuickSlideTime = Time::realtimeSinceStartup();
    main->forceDirect = 0.0f;
    Input::InjectTouchDown(1, {1000, 400});
    Frames(1);
    for (int i = 1; i <= 20; ++i) {
        Input::InjectTouchMove(1, {1000 - 8.0f * i, 400});
        Frames(1);
        EXPECT_FALSE(main->isSliding) << i;
    }
    Input::InjectTouchUp(1, {840, 400});
    // A second later the pause is over, yet the screen is still 0: the refused drag is not made up
    // for after the finger is lifted.
    Frames(60);
    EXPECT_EQ(main->screenID(), 0);
}

TEST_F(MenusSceneTest, PlayerSettingCancelPutsBackAndSavesTheName) {
    PhotonLobbyData& data = PhotonController::Instance()->photonLobbyData;
    data.userNameText = "Before";
    // Stored before the dialog opens, so both the memory and the store hold a known name that the
    // cancel can be measured against.
    data.Serialize();
    auto* dialog = dynamic_cast<PopUpPlayerSetting*>(PopUpController::Instance()->ShowPopUp("PlayerSetting", true));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->iname.get(), nullptr);
    EXPECT_EQ(dialog->iname->text(), "Before");
    EXPECT_EQ(dialog->iname->characterLimit, 16);
    dialog->iname->SetText("<b>After</b>");
    dialog->OnNameEndEdit();
    dialog->OnColorChange();
    // A separate object read from the store shows what was really saved; the shared data would
    // show the typed name even if nothing had been written.
    PhotonLobbyData saved;
    saved.DeSerialize();
    EXPECT_EQ(saved.userNameText, "<b>After</b>") << "typed names are saved as typed";
    // The typed name is already in the store by now, so the cancel has to write the old one back
    // as well as restore it in memory. Otherwise "After" would return at the next start.
    dialog->CancelBtnPress();
    PhotonLobbyData restarted; // what the next start reads
    restarted.DeSerialize();
    EXPECT_EQ(restarted.userNameText, "Before");
    EXPECT_EQ(data.userNameText, "Before");
}

TEST_F(MenusSceneTest, SettingsShowStatesAndCancelKeepsTheTutorialSwitch) {
    SoundController* sounds = SoundController::Instance();
    sounds->SetMusic(false);
    // An odd value on purpose: opening the dialog reads 5 as tutorial off and stores it as a plain
    // 1. A stored 0 means on.
    PlayerPrefs::SetInt("tutorial", 5);
    auto* dialog = dynamic_cast<PopUpSettings*>(PopUpController::Instance()->ShowPopUp("Settings", true));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isMusicOn);
    EXPECT_FALSE(sounds->isMusic());
    EXPECT_FALSE(dialog->istutor);
    EXPECT_EQ(PlayerPrefs::GetInt("tutorial"), 1);
    dialog->SetMusic();
    dialog->SetTutor();
    EXPECT_TRUE(sounds->isMusic());
    // The cancel undoes the music, which goes back to off, but not the tutorial switch, which
    // stays at 0.
    dialog->onCancell();
    EXPECT_FALSE(sounds->isMusic());
    EXPECT_EQ(PlayerPrefs::GetInt("tutorial"), 0) << "the tutorial switch keeps its new value";
}

TEST_F(MenusSceneTest, TappedButtonsOpenTheirDialogs) {
    // The settings button, top right of the play screen: its press switches the event system off behind
    // the fader while the press is still being delivered.
    Input::InjectTouchDown(1, {1238, 596});
    Frames(1);
    Input::InjectTouchUp(1, {1238, 596});
    Frames(2);
    EXPECT_TRUE(PopUpController::Instance()->IsPopUpActive("Settings"));
    // The key is down for a single frame, so it counts as one press. The half second after it lets
    // the dialog close, and the second Escape below then finds no pop-up.
    Input::InjectKey(KeyCode::Escape, true);
    Frames(1);
    Input::InjectKey(KeyCode::Escape, false);
    Frames(30);
    EXPECT_EQ(PopUpController::Instance()->Count(), 0) << "the back key closes the dialog";
    EXPECT_FALSE(PopUpController::Instance()->IsPopUpActive("WarningAll")) << "and does not ask to quit";
    Input::InjectKey(KeyCode::Escape, true);
    Frames(1);
    Input::InjectKey(KeyCode::Escape, false);
    Frames(30);
    EXPECT_TRUE(PopUpController::Instance()->IsPopUpActive("WarningAll")) << "with no dialog it asks to quit";
}

TEST_F(MenusSceneTest, MenuCharacterIsTheDressedCurrentCharacter) {
    PlayerInfo* player = PlayerInfo::Instance();
    CharMesh* shown = main->charMesh.get();
    ASSERT_NE(shown, nullptr);
    // A Ref turns false once its object is destroyed, where the raw pointer would dangle. The last
    // check of this test relies on that.
    const Ref<CharMesh> old(shown);
    EXPECT_EQ(shown->skinCharacterID(), player->currentCharacter.GetValue());
    EXPECT_EQ(shown->transform()->parent(), main->charMeshHolder.get());
    ASSERT_FALSE(player->skinParts.empty()) << "a new player wears the starting parts";
    player->skinParts.ForEach([&](SkinPartType slot, const IntEnc& part) {
        IntEnc worn;
        EXPECT_TRUE(shown->skinIdParts.TryGetValue(slot, worn) && worn == part) << engine::EnumToString(slot);
    });
    // The layer is checked on each renderer, because a part left on another layer would not be
    // drawn together with the character.
    const int layer = LayerMask::NameToLayer(MainMenu::kCharacterLayer);
    for (Renderer* r : shown->Renderers()) EXPECT_EQ(r->gameObject()->layer(), layer) << r->gameObject()->name();

    main->SetCharMesh(shown->skinCharacterID());
    EXPECT_EQ(main->charMesh.get(), shown) << "the same character is kept";
    // The unknown ID below is expected to be logged, so the echo is silenced for it.
    Log::SetEcho(false);
    main->SetCharMesh(9999);
    EXPECT_EQ(main->charMesh.get(), shown) << "an unknown character keeps the one shown";
    // -1 is a valid character, unlike 9999, so this time the shown one is replaced. The frame
    // after it lets the old object's destruction take effect.
    main->SetCharMesh(-1);
    Frames(1);
    ASSERT_NE(main->charMesh, nullptr);
    EXPECT_EQ(main->charMesh->skinCharacterID(), -1);
    EXPECT_EQ(main->charMesh->transform()->parent(), main->charMeshHolder.get());
    EXPECT_FALSE(static_cast<bool>(old)) << "the old character is gone";
}

TEST_F(MenusSceneTest, ScreensLookFinished) {
    // A fixed name and colour: a new player's name is random.
    PhotonController::Instance()->photonLobbyData.userNameText = "Mia the Swift #1";
    PhotonController::Instance()->photonLobbyData.color = Color(1.0f, 0.3f, 0.64f, 1.0f);
    Frames(60);
    Shot("main_play");
    // From the second race on the league box opens; not signed in, it offers the sign-in.
    PlayerPrefs::SetInt("Race", 2);
    Frames(2);
    Shot("main_league");
    main->SellectScreen(1);
    // Eight frames catch the carousel halfway through its turn; another count gives another
    // picture.
    Frames(8);
    Shot("carousel_turn");
    Frames(80);
    Shot("shop_characters");
    main->SellectScreen(-2);
    Frames(120);
    Shot("challenges");
    main->SellectScreen(0);
    Frames(120);
    // Opens the question about quitting; the application keeps running.
    main->QuitGame();
    Frames(40);
    Shot("dialog_quit");
    PopUpController::Instance()->CloseAll();
    Frames(40);
    // Long enough to be left alone: a shorter name would be filled up with random letters and
    // change the picture.
    PhotonController::Instance()->createCustomRoomName = "tigers";
    PopUpController::Instance()->ShowPopUp("CreateRoom", true);
    Frames(40);
    Shot("dialog_room");
    PopUpController::Instance()->CloseAll();
    // Each dialog gets this time to fade out, so that no trace of it is left in the next picture.
    Frames(40);
    PopUpController::Instance()->ShowPopUp("PlayerSetting", true);
    Frames(40);
    Shot("dialog_name");
    PopUpController::Instance()->CloseAll();
    Frames(40);
    PopUpController::Instance()->ShowPopUp("Settings", true);
    Frames(40);
    Shot("dialog_settings");
}

} // namespace
