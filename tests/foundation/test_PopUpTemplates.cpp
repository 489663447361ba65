// The shipped dialogs: the templates under "PopUps/", the manager's canvas with its fader, and what the
// quit dialog looks like over a race.
#include "game/foundation/DefaultPopUp.h"
#include "game/foundation/FadePlane.h"
#include "game/foundation/LocalText.h"
#include "game/foundation/LocalizationController.h"
#include "game/foundation/PopUpController.h"
#include "game/foundation/PopUpHooks.h"
#include "game/foundation/TimerPopUp.h"

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "tests/support/ReferenceImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include "tests/support/GameReset.h"

using namespace engine;

namespace {

// Works on the real content folder instead of made-up templates. The English locale fixes the
// texts that get compared, and the fixed resolution fixes both the tap positions and the size of
// the screenshot.
class PopUpTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        ::setenv("LC_ALL", "en_US.UTF-8", 1);
        Screen::SetResolution(1280, 720);
    }
    void TearDown() override {
        Reset();
        Log::SetEcho(true);
        ::unsetenv("LC_ALL");
    }
    static void Reset() {
        testsupport::ResetGameWorldQuietly();
        Input::Reset();
        PopUpHooks::Reset();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Get().Frame(1.0 / 60.0);
    }
    // The centre of an element in screen pixels.
    static Vector2 ScreenCentre(GameObject* go) {
        // Layout has to be brought up to date first, or the corners could still describe the state
        // before the last change.
        Canvas::ForceUpdateCanvases();
        Vector3 c[4];
        go->GetComponent<RectTransform>()->GetWorldCorners(c);
        // Corners 0 and 2 lie diagonally opposite, so their average is the middle: (100, 50) and
        // (300, 110) give (200, 80).
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    static void Tap(Vector2 at) {
        // Press and release carry the same touch id and fall in separate frames, so the interface
        // sees both halves of the tap. One tap takes two frames.
        Input::InjectTouchDown(1, at);
        Frames(1);
        Input::InjectTouchUp(1, at);
        Frames(1);
    }
    // Dialogs whose classes live above this layer, the menus' and the challenge system's (their templates
    // are checked by those areas' tests).
    static bool IsMenuDialog(const std::string& text) {
        // Matches on a path fragment, so the same list serves for whole error messages and for the
        // path that the loading test puts together from a template's name.
        for (const char* name : {"/PopUps/CreateRoom.json", "/PopUps/PlayerSetting.json", "/PopUps/Settings.json",
                                 "/PopUps/LevelSetting.json", "/PopUps/PopUpLvlCompleted.json",
                                 "/PopUps/DailyPopUp.json", "/PopUps/ShareSetting.json"})
            if (text.find(name) != std::string::npos) return true;
        return false;
    }
    // Logged errors, less those of other managers' templates, whose classes this test does not link.
    static std::vector<std::string> Errors() {
        std::vector<std::string> out;
        // An entry counts unless it concerns a singleton template other than the pop-up manager's,
        // or one of the menu dialogs. Errors about PopUpController are therefore kept even though
        // its template lies in the singleton folder.
        for (const auto& e : Log::Entries())
            if ((e.text.find("/Resources/Singleton/") == std::string::npos ||
                 e.text.find("PopUpController") != std::string::npos) &&
                !IsMenuDialog(e.text))
                out.push_back(e.text);
        return out;
    }
    // Collects the keys of one translation file by letting a temporary localization component
    // parse it. A file that cannot be opened reads as empty text, so its absence shows up as
    // missing keys in the caller.
    static std::set<std::string> Keys(const std::string& file) {
        std::ifstream in(Paths::Join(Paths::StreamingAssetsDir(), "Localization/" + file));
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        GameObject* go = GameObject::Create("Table");
        auto* table = go->AddComponent<LocalizationController>();
        // Emptied first, so only keys from the given file are collected and not ones the component
        // may have loaded by itself.
        table->localStrs.clear();
        table->FillTextLocals(text);
        std::set<std::string> keys;
        for (const auto& [k, v] : table->localStrs) keys.insert(k);
        Object::DestroyImmediate(go);
        // Forgets the temporary table as a singleton, so the second language and the managers made
        // afterwards start afresh.
        SingletonBase::ResetAllTypes();
        return keys;
    }
};

// Walks whatever templates the folder holds, so a newly added dialog is checked without editing
// the test. A key has to exist in both languages.
TEST_F(PopUpTemplatesTest, EveryDialogLoadsCleanlyAndItsTextsAreTranslated) {
    const std::set<std::string> english = Keys("Localization.xml"), russian = Keys("Localization_Russian.xml");
    std::vector<GameObject*> templates = Resources::LoadAll("PopUps/");
    std::set<std::string> names;
    for (GameObject* t : templates) {
        SCOPED_TRACE(t->name());
        if (IsMenuDialog("/PopUps/" + t->name() + ".json")) continue;
        auto* p = t->GetComponent<PopUp>();
        ASSERT_NE(p, nullptr) << "a pop-up template carries its pop-up on its root";
        names.insert(t->name());
        // The end events go to the object that carries the player, so the player has to sit on the
        // root beside the pop-up. A dialog without any player fails here too.
        EXPECT_EQ(p->myAnimation.get() ? p->myAnimation->gameObject() : nullptr, t) << "the clips' end events reach it";
        for (LocalText* text : t->GetComponentsInChildren<LocalText>(true)) {
            EXPECT_TRUE(english.count(text->shownText())) << text->shownText();
            EXPECT_TRUE(russian.count(text->shownText())) << text->shownText();
        }
    }
    // The loop above cannot notice a dialog that is gone, so the required names are checked
    // separately.
    for (const char* name : {"DefaultPopUp", "RaceEndPopUp", "Warning", "Warning2", "Warning3", "Warning4",
                             "WarningAll", "WarningAllCloseOnly", "Disconnected"})
        EXPECT_TRUE(names.count(name)) << name;
    EXPECT_EQ(Errors(), std::vector<std::string>{});

    // The looked-up ones must be kept to be found, and the countdown keeps its time between openings.
    EXPECT_TRUE(Resources::Load<PopUp>("PopUps/WarningAllCloseOnly")->IsDontDeleteOnDestroy());
    auto* timer = Resources::Load<TimerPopUp>("PopUps/RaceEndPopUp");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->IsDontDeleteOnDestroy());
    EXPECT_TRUE(timer->IsUseManualBlackBack()) << "the race goes on under the countdown";
}

// Goes through real input: touches at the buttons' screen positions and an injected key, which
// reach the dialog by way of the event system created first.
TEST_F(PopUpTemplatesTest, AWarningIsTappedThroughItsButtonsAndClosedByTheBackKey) {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    PopUpController* c = PopUpController::Instance();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->fadePanel.get(), nullptr);
    ASSERT_NE(c->defaultPopUpPrefab.get(), nullptr);

    Ref<PopUp> w = c->ShowPopUp("Warning2", true);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->mainText->text(), "Go back to the main menu?");
    int oks = 0;
    // Installed after opening, because ShowPopUp with true clears the callbacks.
    w->okBtnCallback = [&] { ++oks; };
    GameObject* ok = w->transform()->Find("Panel/OkButton")->gameObject();
    GameObject* cancel = w->transform()->Find("Panel/CancelButton")->gameObject();
    Tap(ScreenCentre(ok));
    EXPECT_EQ(oks, 0) << "no tap lands while the dialog is still appearing";
    // Twenty frames, a third of a second, let the opening finish, so the identical tap now gets
    // through.
    Frames(20);
    Tap(ScreenCentre(ok));
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(w->IsShowed()) << "the opener's OK decides whether it closes";

    Tap(ScreenCentre(cancel));
    // The dialog counts as closed at once although its object lives on until the close clip ends,
    // so the reference can still be followed here.
    EXPECT_FALSE(w->IsShowed());
    Frames(15);
    EXPECT_FALSE(w) << "gone once its close clip ended";
    Frames(20);
    EXPECT_FALSE(c->fadePanel->gameObject()->activeSelf());

    // The close cross, and the back key on the front one.
    Ref<PopUp> a = c->ShowPopUp("Warning3", true);
    Ref<PopUp> b = c->ShowPopUp("Disconnected", true);
    // Both dialogs have to finish appearing before input is tried on them. The key then takes the
    // one opened last, and the cross closes the one beneath.
    Frames(20);
    Input::InjectKey(KeyCode::Escape, true);
    Frames(1);
    Input::InjectKey(KeyCode::Escape, false);
    Frames(20);
    EXPECT_FALSE(b);
    ASSERT_TRUE(a);
    Tap(ScreenCentre(a->transform()->Find("Panel/CloseButton")->gameObject()));
    Frames(20);
    EXPECT_FALSE(a);
    EXPECT_EQ(c->Count(), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// A race seen from the side: sky, hills in two layers, road blocks with a lit top, coins over the road.
void BuildRaceScene() {
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    cam->orthographic = true;
    cam->orthographicSize = 5.4f;
    cam->skyTopColor = Color(0.30f, 0.56f, 0.95f);
    cam->skyBottomColor = Color(0.86f, 0.94f, 1.0f);
    auto shape = [](const char* name, ShapeKind kind, Vector3 at, Vector2 size, Color color) {
        auto* s = GameObject::Create(name)->AddComponent<ShapeRenderer>();
        s->transform()->SetPosition(at);
        s->shape = kind;
        s->size = size;
        s->color = color;
        return s;
    };
    for (int i = 0; i < 5; ++i)
        shape("FarHill", ShapeKind::Circle, {-9.0f + i * 4.6f, -3.2f, 2}, {7.5f, 5.5f}, Color(0.56f, 0.72f, 0.88f));
    for (int i = 0; i < 4; ++i)
        shape("Hill", ShapeKind::Circle, {-7.5f + i * 5.4f, -4.4f, 1}, {8.0f, 5.0f}, Color(0.36f, 0.66f, 0.45f));
    // Heights of the blocks' upper edges. A block is 4 high and placed by its centre, hence the
    // 2.0 subtracted: a top of -2.6 puts the centre at -4.6.
    const float tops[] = {-2.6f, -2.6f, -1.8f, -1.8f, -2.9f};
    for (int i = 0; i < 5; ++i) {
        auto* block = shape("Block", ShapeKind::RoundedRectangle, {-8.0f + i * 4.1f, tops[i] - 2.0f, 0}, {3.9f, 4.0f},
                            Color(0.45f, 0.30f, 0.22f));
        block->cornerRadius = 0.25f;
        block->topEdgeWidth = 0.35f;
        block->topEdgeColor = Color(0.44f, 0.82f, 0.35f);
    }
    for (int i = 0; i < 3; ++i)
        shape("Cloud", ShapeKind::RoundedRectangle, {-7.5f + i * 7.2f, 3.3f - 0.6f * (i % 2), 3}, {2.6f, 0.8f},
              Color(1, 1, 1, 0.85f))
            ->cornerRadius = 0.4f;
    for (int i = 0; i < 10; ++i) {
        // Two groups of five coins, from -9.0 to -5.4 and from 5.2 to 8.8, which leaves the middle
        // free. The sine moves each coin at most 0.4 above or below -0.9.
        const float x = i < 5 ? -9.0f + i * 0.9f : 5.2f + (i - 5) * 0.9f;
        auto* coin = shape("Coin", ShapeKind::Circle, {x, -0.9f + 0.4f * std::sin(i * 0.9f), -0.5f}, {0.55f, 0.55f},
                           Color(1.0f, 0.80f, 0.20f));
        coin->outlineWidth = 0.07f;
        coin->outlineColor = Color(0.85f, 0.52f, 0.05f);
        coin->glowWidth = 0.18f;
        coin->glowColor = Color(1.0f, 0.9f, 0.4f, 0.45f);
    }
}

// The quit dialog over a race, drawn headless, looks as it did when the reference was approved.
// RUNNER_UPDATE_REFERENCE=1 writes a new reference.
TEST_F(PopUpTemplatesTest, TheQuitDialogOverARaceMatchesItsReference) {
    BuildRaceScene();
    PopUpController* c = PopUpController::Instance();
    ASSERT_NE(c->ShowAppQuitPopUp(), nullptr);
    Frames(40); // the fade and the opening clip are over
    Texture2D shot = ScreenCapture::CaptureScreenshotAsTexture();
    // Checked before comparing, so a wrong screen size is reported as such and not as a differing
    // picture.
    ASSERT_EQ(shot.width(), 1280);
    // Loading errors are listed ahead of the image check, since a missing resource would otherwise
    // appear only as changed pixels.
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    testsupport::ExpectMatchesReference(shot, "tests/foundation/reference/quit_popup.png", "quit_popup.png");
}

} // namespace
