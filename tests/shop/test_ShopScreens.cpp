// The shop screens in the whole menus scene with the game's own catalogue: the SWITCH preview and its way
// back, the bare head, the unsold skins, and pictures of every screen.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Button.h"
#include "game/foundation/PopUpController.h"
#include "game/menus/AbstractMenu.h"
#include "game/menus/BaseButton.h"
#include "game/multiplayer/PhotonController.h"
#include "game/menus/BaseDownMenu.h"
#include "game/menus/CardPanel.h"
#include "game/menus/GUIController.h"
#include "engine/render/Camera.h"
#include "game/menus/HintController.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PaidButton.h"
#include "game/menus/ShopCard.h"
#include "game/menus/ShopLeftMenu.h"
#include "game/menus/ShopRightMenu.h"
#include "game/menus/SkinPanel.h"
#include "game/profile/AvatarController.h"
#include "game/profile/PlayerInfo.h"
#include "game/profile/SkinController.h"
#include "game/racers/CharMesh.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/prefs/PrefsTestFolder.h"
#include "tests/support/GameReset.h"
#include "tests/support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace engine;

namespace {

// Runs the world in fixed steps of 1/60 second, so waits are counted in simulated time: 30 frames
// are half a second and 90 are one and a half, however fast the machine is.
void Frames(int n) {
    for (int i = 0; i < n; ++i) World::Get().Frame(1.0 / 60.0);
}

// Loads the real menus scene for each test. The menu, panel and player pointers are borrowed, so
// after a world reset they must be fetched again before use. ASSERT failures in SetUp skip the
// test body, but TearDown still runs.
class ShopScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A store of its own: the screens save the profile.
        ::setenv("RUNNER_DATA_DIR", folder.Path().c_str(), 1);
        // The old world goes first, then the store is opened and the menu registry emptied, all
        // before the scene loads. That way the scene reads this test's profile and GetMainMenu
        // can't return a menu of an earlier test.
        testsupport::ResetGameWorldQuietly();
        PlayerPrefs::Open(folder.Path());
        AbstractMenu::ClearRegistry();
        Input::Reset();
        // The reference pictures and the tapped screen points both depend on the size, so it is
        // set before the scene lays itself out.
        Screen::SetResolution(1280, 720);
        ASSERT_TRUE(SceneManager::LoadScene("0_InitMenu"));
        Frames(40);
        main = AbstractMenu::GetMainMenu();
        ASSERT_NE(main, nullptr);
        left = main->shopLeftMenu.get();
        right = main->shopRightMenu.get();
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        player = PlayerInfo::Instance();
    }
    void TearDown() override {
        // The world is torn down while the store is still open, so a save made on the way out
        // lands in this test's folder. The folder is a member and outlives this method.
        testsupport::ResetGameWorld();
        AbstractMenu::ClearRegistry();
        PlayerPrefs::Close();
        ::unsetenv("RUNNER_DATA_DIR");
        // The echo setting is shared by the whole process, so it is switched back on for the tests
        // that follow.
        Log::SetEcho(true);
    }
    // Compares the frame as it stands now, so callers run enough frames first for moves and fades
    // to end. The name picks the reference picture, and with a "shop_" prefix the second file.
    void Shot(const char* name) {
        testsupport::ExpectMatchesReference(ScreenCapture::CaptureScreenshotAsTexture(),
                                            std::string("tests/shop/reference/") + name + ".png",
                                            std::string("shop_") + name + ".png");
    }
    // An empty slot has no entry at all and is reported as -1, so one comparison covers both an
    // absent and a wrong part.
    int Worn(SkinPartType slot) const {
        IntEnc v;
        return player->skinParts.TryGetValue(slot, v) ? v.GetValue() : -1;
    }
    PrefsTestFolder folder;
    MainMenu* main = nullptr;
    ShopLeftMenu* left = nullptr;
    ShopRightMenu* right = nullptr;
    PlayerInfo* player = nullptr;
};

TEST_F(ShopScreensTest, UnsoldSkinsAreTheStarterDressAndIdsPastTheCatalogue) {
    SkinController* catalogue = SkinController::Instance();
    auto* skins = dynamic_cast<SkinPanel*>(right->charPanels[0].get());
    ASSERT_NE(skins, nullptr);
    EXPECT_EQ(skins->skipedSkins, (std::vector<int>{0, 22}));
    for (int id : skins->skipedSkins) {
        // The range check comes before the lookup because a skipped id may lie past the
        // catalogue's end. Such an id passes; one inside the catalogue must be hidden from the
        // shop.
        const SkinInfo* skin = id < catalogue->FullSkinCount() ? catalogue->GetSkin(id) : nullptr;
        if (skin) {
            EXPECT_FALSE(skin->showInShop) << id;
        }
    }
    EXPECT_EQ(catalogue->GetSkin(0)->shopInfo.name, "Dress00") << "every player starts in it";
    // -1 opens the skins and parts shop on the right, 1 the character shop on the left and 0 the
    // play screen.
    main->SellectScreen(-1);
    Frames(5);
    // Since a skipped skin has no card, this loop also fails if the catalogue ever grows past id
    // 22 while 22 is still on the skip list.
    for (int id = 1; id < catalogue->FullSkinCount(); ++id) EXPECT_NE(skins->GetCard(id), nullptr) << id;
    EXPECT_EQ(skins->GetCard(0), nullptr);
}

TEST_F(ShopScreensTest, AnotherCharactersSkinSwitchesThePreviewAndAFittingItemBringsThePlayerBack) {
    main->SellectScreen(-1);
    Frames(30);
    CardPanel* skins = right->ActivePanel();
    ASSERT_EQ(skins->panelID, 0);
    const int scout = AvatarController::Main()->GenAvatarID("Scout");
    // The player is character 0, so picking this outfit has to change the preview to someone it
    // fits.
    skins->SellectCard({1}); // Scout's own outfit
    ASSERT_NE(main->charMesh, nullptr);
    EXPECT_EQ(main->charMesh->skinCharacterID(), scout);
    IntEnc part;
    // The previewed look is put together from two sources: the hair is Scout's default, the body
    // comes from the chosen skin Dress01.
    ASSERT_TRUE(main->charMesh->skinIdParts.TryGetValue(SkinPartType::HAIR, part));
    EXPECT_EQ(part.GetValue(), SkinController::Instance()->GetDefaultHair(scout)->skinID) << "his own hair";
    ASSERT_TRUE(main->charMesh->skinIdParts.TryGetValue(SkinPartType::BODY, part));
    EXPECT_EQ(SkinController::Instance()->GetSkinPart(part.GetValue())->parentSkin, "Dress01");
    EXPECT_EQ(right->paidButton->unavailable(), MainMenu::Unavailability::UNAVAILABLE_CHARACTER);
    EXPECT_EQ(player->currentCharacter.GetValue(), 0) << "only the preview changes";

    const int street = SkinController::Instance()->GetSkin("Street")->skinID;
    skins->SellectCard({street});
    EXPECT_EQ(main->charMesh->skinCharacterID(), 0) << "a fitting item brings the player's character back";

    // Street brought the player's own character back, so the outfit is picked again to return the
    // button to its SWITCH state before the press.
    skins->SellectCard({1});
    right->OnSellectPress();
    Frames(30);
    EXPECT_EQ(main->screenID(), 1) << "SWITCH goes to the character shop";
    EXPECT_EQ(left->charPanel->sellectedCard(), scout) << "and picks the one character the skin fits";
}

TEST_F(ShopScreensTest, TheHeadsUndressEntryTakesOffHatAndHair) {
    // Written straight into the profile before the shop opens, so that there is a hat for the
    // undress entry to take off.
    player->skinParts.Set(SkinPartType::HAT, SkinController::Instance()->GetSkinPart(18)->skinID);
    main->SellectScreen(-1);
    Frames(10);
    right->SellectMenu(1);
    right->ActivePanel()->SellectCard({SkinController::kUndressHair});
    right->OnSellectPress();
    // One entry empties two slots, because hats and hair share this tab. The preview mesh must
    // lose the hair as well as the profile.
    EXPECT_EQ(Worn(SkinPartType::HAT), -1);
    EXPECT_EQ(Worn(SkinPartType::HAIR), -1);
    EXPECT_FALSE(main->charMesh->skinIdParts.ContainsKey(SkinPartType::HAIR));
    EXPECT_FALSE(right->paidButton->paidBtn->gameObject()->activeSelf()) << "worn now: the button hides";
}

TEST_F(ShopScreensTest, ShopScreensLookFinished) {
    // Whatever shows in a picture is pinned down first: money, level, name and colour. The shots
    // then follow one another in a single session, so the order of the steps is part of what the
    // references show.
    player->souls = 6200;
    player->gems = 12;
    player->SetLevel(3);
    PhotonController::Instance()->photonLobbyData.userNameText = "Mia the Swift #1";
    PhotonController::Instance()->photonLobbyData.color = Color(1.0f, 0.3f, 0.64f, 1.0f);
    main->Show(); // the recount of a showing of the main menu
    Frames(30);
    Shot("badges");
    main->SellectScreen(1);
    Frames(90);
    Shot("characters");
    const int scout = AvatarController::Main()->GenAvatarID("Scout");
    left->charPanel->SellectCard({scout});
    Frames(30);
    Shot("discounted_bundle");
    left->charPanel->SellectCard({AvatarController::Main()->GenAvatarID("Ninja")});
    Frames(30);
    Shot("locked");
    // Pressing on a locked character opens the warning and buys nothing, so the 6200 souls stay
    // the same for the next shots.
    left->OnSellectPress();
    Frames(40);
    Shot("warning4");
    // The warning would cover the following screens, so it is closed and given 40 frames to go
    // away.
    PopUpController::Instance()->CloseAll();
    Frames(40);
    main->SellectScreen(-1);
    Frames(90);
    Shot("tab_skins");
    right->ActivePanel()->SellectCard({1});
    Frames(30);
    Shot("switch");
    // Tab 0 was already shot as "tab_skins", so its name stays blank and the loop starts at 1.
    const char* tabs[] = {"", "tab_hats", "tab_bodies", "tab_legs"};
    for (int tab = 1; tab < 4; ++tab) {
        right->SellectMenu(tab);
        Frames(30);
        Shot(tabs[tab]);
    }
    // The loop ended on tab 3, so the bodies tab has to be chosen again before its card.
    right->SellectMenu(2);
    right->ActivePanel()->SellectCard({45}); // a plain tee
    Frames(20);
    right->OnSellectPress();
    Frames(60);
    Shot("equipped");
}

} // namespace

namespace {

// Taps through the game's own input, as the mouse of a window does.
class ShopMouseTest : public ShopScreensTest {
protected:
    // Press and release carry the same touch id and fall in different frames, so the interface
    // sees a touch begin and then end. The frames after the release let the click take effect.
    void TapAt(Vector2 p) {
        Input::InjectTouchDown(1, p);
        Frames(2);
        Input::InjectTouchUp(1, p);
        Frames(3);
    }
    // The screen point of an interface element, a little below its top when it hangs from it.
    static Vector2 OnScreen(Transform* t, float down = 0.0f) {
        // The shift down is made in world units before the projection, so that the tap lands
        // inside a card and not on its top edge.
        const Vector3 w = t->position();
        const Vector3 s = GUIController::Instance()->guiCamera->WorldToScreenPoint({w.x, w.y - down, w.z});
        return {s.x, s.y};
    }
    // A new player's name and colour are random.
    static void FixName() {
        // Call it after the latest scene load and just before a shot, because a load can bring a
        // new random name. Two frames let the labels pick up the change.
        PhotonController::Instance()->photonLobbyData.userNameText = "Mia the Swift #1";
        PhotonController::Instance()->photonLobbyData.color = Color(1.0f, 0.3f, 0.64f, 1.0f);
        Frames(2);
    }
    // The bottom bar is drawn over the screen: its positions are screen points already.
    Vector2 BottomTab(int menuID) {
        for (BaseButton* b : main->baseMenu->gameObject()->GetComponentsInChildren<BaseButton>(true))
            if (b->menuID == menuID) return {b->transform()->position().x, b->transform()->position().y + 30};
        // An unknown menuID gives a default point, so the tap misses the tab; the screenID checks
        // after the taps to the shops would then stop the test.
        return {};
    }
};

TEST_F(ShopMouseTest, TheMouseBuysACharacterAndAHatAndTheLookSurvivesARestart) {
    player->souls = 6200;
    player->SetLevel(3);
    const int scout = AvatarController::Main()->GenAvatarID("Scout");
    TapAt(BottomTab(1));
    Frames(90);
    ASSERT_EQ(main->screenID(), 1);
    TapAt(OnScreen(left->charPanel->GetCard(scout)->transform(), 60));
    // Asserted and not just expected, since the next tap would otherwise buy whatever else is
    // selected.
    ASSERT_EQ(left->charPanel->sellectedCard(), scout);
    int before = player->souls.GetValue(); // the level's rewards may have come in meanwhile
    TapAt(OnScreen(left->paidButton->transform()));
    Frames(60);
    EXPECT_EQ(player->currentCharacter.GetValue(), scout);
    EXPECT_EQ(player->souls.GetValue(), before - 3100);

    TapAt(BottomTab(-1));
    Frames(90);
    ASSERT_EQ(main->screenID(), -1);
    TapAt(OnScreen(right->tabsBtn[1]->transform()));
    ASSERT_EQ(right->ActivePanel()->panelID, 1);
    constexpr int kCap = 18;
    TapAt(OnScreen(right->ActivePanel()->GetCard(kCap)->transform(), 40));
    ASSERT_EQ(right->ActivePanel()->sellectedCard(), kCap);
    // Taken again because the character has already cost 3100; the difference below is the hat's
    // price alone.
    before = player->souls.GetValue();
    TapAt(OnScreen(right->paidButton->transform()));
    Frames(60);
    EXPECT_EQ(Worn(SkinPartType::HAT), kCap);
    EXPECT_EQ(player->souls.GetValue(), before - 600);
    TapAt(BottomTab(0));
    Frames(120);
    FixName();
    Shot("mouse_bought");

    // The next run of the game shows the same look on the play screen.
    testsupport::ResetGameWorld();
    // Closing and reopening the same folder stands for a restart: the world is gone, so the look
    // can come back from the saved profile alone.
    AbstractMenu::ClearRegistry();
    PlayerPrefs::Close();
    PlayerPrefs::Open(folder.Path());
    ASSERT_TRUE(SceneManager::LoadScene("0_InitMenu"));
    Frames(60);
    // The earlier pointer belonged to the world that was reset. left, right and player are not
    // fetched again, so they must not be used from here on.
    main = AbstractMenu::GetMainMenu();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->charMesh, nullptr);
    EXPECT_EQ(main->charMesh->skinCharacterID(), scout);
    IntEnc hat;
    EXPECT_TRUE(main->charMesh->skinIdParts.TryGetValue(SkinPartType::HAT, hat) && hat.GetValue() == kCap);
    FixName();
    Shot("after_restart");
}

} // namespace
