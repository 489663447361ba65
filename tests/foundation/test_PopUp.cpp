/*
 * Drives the pop-up stack and its fader through simulated frames, using small templates built in
 * memory. A typical test makes its templates first, then builds the manager, then opens pop-ups by
 * name and closes them through buttons, the back key or direct calls. Callbacks, listener lists
 * and the sound hook append to one shared log vector, so the order of their effects is compared as
 * a list of strings. Frames last 1/60 s, so frame counts stand for known durations. World, input
 * and hooks are global, which is why the fixture resets them both before and after a test. A
 * second fixture at the end drives the fader alone, without a manager.
 */
#include "game/foundation/DefaultPopUp.h"
#include "game/foundation/FadePlane.h"
#include "game/foundation/PopUp.h"
#include "game/foundation/PopUpController.h"
#include "game/foundation/PopUpHooks.h"
#include "game/foundation/TimerPopUp.h"

#include "engine/anim/Animation.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include "tests/support/GameReset.h"

namespace {

// Stands in for a component of the scene that a template's listener list calls.
class PopUpRecorder : public engine::Component {
    ENGINE_CLASS(PopUpRecorder, engine::Component)

public:
    // Static because the engine creates the recorders, so a test has no constructor through which
    // to hand them its log. SetUp points it at the running test's vector, and that must happen
    // before any listener runs, since the methods dereference it unchecked.
    static inline std::vector<std::string>* log = nullptr;
    void Ok() { log->push_back("ok-listener"); }
    void Cancel() { log->push_back("cancel-listener"); }
    void Opened() { log->push_back("open-listener"); }
    // A persistent call names its method by a string, so a method has to be registered here under
    // exactly the text that ListenerTemplate uses.
    static void Reflect(engine::ClassBuilder<engine::Component>& b) {
        b.Method("Ok", &PopUpRecorder::Ok)
            .Method("Cancel", &PopUpRecorder::Cancel)
            .Method("Opened", &PopUpRecorder::Opened);
    }
};
ENGINE_REGISTER(PopUpRecorder);

// Shared fixture: it owns the log and a private content folder, and offers builders for templates,
// clips and the manager. The world owns the objects those builders return, so the tests hold them
// as borrowed pointers.
class PopUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset before setting anything up, because an earlier test in this process may have left
        // objects, keys or hooks behind; the sound hook installed below would also be lost if this
        // ran last.
        Reset();
        // An empty content folder: only the templates a test makes exist.
        dir_ = std::filesystem::temp_directory_path() / ("runner-popup-" + std::to_string(::getpid()));
        // The folder name holds the process id, so test processes running side by side do not
        // share it; a leftover from an earlier process with the same id is removed here.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "Resources");
        ::setenv("RUNNER_CONTENT_DIR", dir_.c_str(), 1);
        PopUpRecorder::log = &log;
        // The lambda captures the fixture, so the hook may only be called while this test object
        // lives. TearDown resets the hooks before that ends.
        PopUpHooks::popUpSound = [this] { log.push_back("sound"); };
    }
    void TearDown() override {
        Reset();
        // Comes after Reset(), so the echo ends up on whatever the quiet reset did to it.
        engine::Log::SetEcho(true);
        ::unsetenv("RUNNER_CONTENT_DIR");
        std::filesystem::remove_all(dir_);
    }
    static void Reset() {
        testsupport::ResetGameWorldQuietly();
        engine::Input::Reset();
        PopUpHooks::Reset();
    }

    // A pop-up template under "PopUps/".
    template <class T = PopUp> T* Template(const std::string& name) {
        // Returns the template itself, not an open pop-up. Fields such as neverClose have to be
        // set on it before ShowPopUp, because a copy that is already open does not follow later
        // changes to its template.
        auto* go = engine::GameObject::CreateTemplate(name);
        T* p = go->AddComponent<T>();
        engine::Resources::Add("PopUps/" + name, go);
        return p;
    }
    // A template whose OK, cancel and open listener lists call a recorder on its child.
    PopUp* ListenerTemplate(const std::string& name) {
        PopUp* p = Template(name);
        auto* rec = engine::GameObject::CreateTemplate("Recorder", p->transform());
        rec->AddComponent<PopUpRecorder>();
        // Builds one entry of a listener list; the method text is looked up among the names the
        // recorder registers in Reflect.
        auto call = [rec](const char* method) {
            engine::PersistentCall c;
            c.target = rec;
            c.method = method;
            return c;
        };
        p->okBtnCallbackTriger.calls.push_back(call("Ok"));
        p->cancelBtnCallbackTriger.calls.push_back(call("Cancel"));
        p->openCallbackTriger.calls.push_back(call("Opened"));
        return p;
    }
    // Clips of the given lengths that end with the pop-up's end operations.
    static void AddClips(engine::GameObject* go, float open, float close) {
        // A length of 0 leaves that clip out, which is how a player with only an "Open" clip is
        // made. The object needs its PopUp already, since the last step stores the player in it.
        auto* anim = go->AddComponent<engine::Animation>();
        // Playing is left to the pop-up, so a clip does not start merely because its object became
        // active.
        anim->playAutomatically = false;
        auto clip = [](const char* name, float length, const char* end) {
            auto c = std::make_shared<engine::AnimationClip>();
            c->name = name;
            c->SetLength(length);
            // The event sits at the clip's full length, so a 0.2 s clip reports its end at 0.2 s,
            // after about 12 frames.
            if (end) c->AddEvent({length, end, {}});
            return c;
        };
        if (open > 0) anim->AddClip(clip("Open", open, "OnOpenEnd"));
        if (close > 0) anim->AddClip(clip("Close", close, "OnCloseEnd"));
        go->GetComponent<PopUp>()->myAnimation = anim;
    }

    // The manager with its shared fader, made after the templates it loads.
    PopUpController* Controller() {
        auto* root = engine::GameObject::Create("PopUps");
        auto* fade = engine::GameObject::Create("Fade", root->transform());
        fade->AddComponent<engine::Image>();
        auto* fader = fade->AddComponent<FadePlane>();
        // Starts switched off, so a test that finds the fader active knows that an opening turned
        // it on.
        fade->SetActive(false);
        auto* c = root->AddComponent<PopUpController>();
        c->fadePanel = fader;
        return c;
    }

    // Takes the text by value because the callback runs long after the argument is gone; the
    // fixture is captured by pointer and outlives the callbacks a test triggers.
    PopUp::PopUpCallBack Note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
    static void Frames(int n) {
        // A fixed step turns counts into time: 6 frames are 0.1 s and 30 frames are 0.5 s.
        for (int i = 0; i < n; ++i) engine::World::Get().Frame(1.0 / 60.0);
    }
    static void BackKey() {
        // The key is down for one frame and up for the next, so a second call counts as a new
        // press. Each call therefore also advances time by two frames.
        engine::Input::InjectKey(engine::KeyCode::Escape, true);
        Frames(1);
        engine::Input::InjectKey(engine::KeyCode::Escape, false);
        Frames(1);
    }

    std::vector<std::string> log;
    std::filesystem::path dir_;
};

using Log = std::vector<std::string>;

// A and K differ only in the keep flag, so the same calls show both lifetimes: two openings of A
// give two objects, while K is one object throughout.
TEST_F(PopUpTest, CopiesOpenByNameAndKeptPopUpsAreReused) {
    Template("A");
    Template("K")->isDontDeleteOnDestroy = true;
    PopUpController* c = Controller();
    FadePlane* fader = c->fadePanel.get();

    PopUp* a1 = c->ShowPopUp("A", true);
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(a1->gameObject()->name(), "A");
    EXPECT_EQ(a1->transform()->parent(), c->transform());
    EXPECT_TRUE(a1->IsShowed());
    EXPECT_TRUE(fader->gameObject()->activeSelf());
    PopUp* a2 = c->ShowPopUp("A", true);
    EXPECT_NE(a2, a1) << "a pop-up that is not kept is a new copy every time";
    // Two copies of A are open, yet the lookup finds none: it answers for kept pop-ups such as K,
    // not for throwaway copies.
    EXPECT_EQ(c->GetActivePopUp("A"), nullptr);

    PopUp* k = c->ShowPopUp("K", true);
    EXPECT_EQ(c->GetActivePopUp("K"), k);
    EXPECT_EQ(c->Count(), 3);
    EXPECT_EQ(log, (Log{"sound", "sound", "sound"}));
    EXPECT_TRUE(c->IsPopUpActive("K"));
    EXPECT_FALSE(c->IsPopUpActive("k")) << "names compare with their case";

    // Showing an open pop-up again only restarts the fade-in: no second entry, no sound.
    Frames(6);
    // The fade must have moved on first, or the zero expected after the second opening would prove
    // nothing about a restart.
    ASSERT_GT(fader->time, 0.0f);
    log.clear();
    EXPECT_EQ(c->ShowPopUp("K", true), k);
    EXPECT_EQ(c->Count(), 3);
    EXPECT_EQ(fader->time, 0.0f);
    // The fader's state is 1 while fading in, 0 when idle and -1 while fading out.
    EXPECT_EQ(fader->fadeState, 1);
    EXPECT_TRUE(log.empty());

    // A kept pop-up is only switched off when it closes, and comes back as the same object.
    EXPECT_TRUE(k->Close());
    EXPECT_FALSE(k->Close()) << "closing twice";
    EXPECT_FALSE(k->gameObject()->activeSelf());
    EXPECT_EQ(c->ShowPopUp("K", true), k);
    EXPECT_TRUE(k->gameObject()->activeSelf());
    EXPECT_EQ(k->transform()->GetSiblingIndex(), static_cast<int>(c->transform()->childCount()) - 1)
        << "the newest dialog draws over the others";
}

TEST_F(PopUpTest, ANameWithoutTemplateOpensNothing) {
    Template("A");
    PopUpController* c = Controller();
    // Counted after the manager exists, so an equal count later shows that the failed openings
    // left no half-made object in the world.
    const size_t objects = engine::World::Get().objectCount();
    EXPECT_EQ(c->ShowPopUp("Missing", true), nullptr);
    EXPECT_EQ(c->ShowPopUp("a", true), nullptr);
    EXPECT_EQ(c->ShowPopUp("", true), nullptr);
    EXPECT_EQ(c->Count(), 0);
    EXPECT_EQ(engine::World::Get().objectCount(), objects);
    EXPECT_FALSE(c->fadePanel->gameObject()->activeSelf());
    EXPECT_TRUE(log.empty());
    // A missing name is reported only by the null result; nothing is written to the log, so
    // callers have to check the pointer.
    EXPECT_TRUE(engine::Log::Entries().empty());
    // The caller goes on: the rest of the stack works as before.
    EXPECT_NE(c->ShowPopUp("A", true), nullptr);
}

// Three presses take B, then A, then reach the scene listener. The pop-up that never closes was
// opened between them and uses up none of the presses.
TEST_F(PopUpTest, BackKeyClosesTheFrontPopUpThenRunsTheSceneListeners) {
    Template("A");
    Template("B");
    Template("Never")->neverClose = true;
    PopUpController* c = Controller();
    int backs = 0;
    c->backButtonPressCallBack.AddListener([&](engine::BaseEventData&) { ++backs; });

    // A Ref turns false once its object is destroyed, so it can be tested after closing. A raw
    // pointer would dangle there; it is used for the pop-up that stays alive to the end.
    engine::Ref<PopUp> a = c->ShowPopUp("A", true);
    PopUp* never = c->ShowPopUp("Never", true);
    engine::Ref<PopUp> b = c->ShowPopUp("B", true);
    EXPECT_EQ(c->Count(), 2) << "a pop-up that never closes is not stacked";

    BackKey();
    EXPECT_FALSE(b) << "the front copy is destroyed once closed";
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->IsShowed());
    BackKey();
    EXPECT_FALSE(a);
    EXPECT_EQ(c->Count(), 0);
    EXPECT_EQ(backs, 0);

    BackKey();
    EXPECT_EQ(backs, 1) << "with the stack empty the back key goes to the scene's listeners";
    EXPECT_TRUE(never->IsShowed());
    // The result is true although the pop-up remains open, so with neverClose set the return value
    // of Close does not tell whether it went away.
    EXPECT_TRUE(never->Close());
    EXPECT_TRUE(never->IsShowed()) << "Close leaves it open";
}

// Each row presses one button with one kind of handler installed. A handler takes over the
// decision to close, so the pop-up stays up; with neither callback nor listeners the press itself
// closes it.
TEST_F(PopUpTest, OkAndCancelRunTheCallbackElseTheListenersElseClose) {
    Template("Plain");
    ListenerTemplate("Listened");
    PopUpController* c = Controller();
    enum Kind { Callback, Listeners, Nothing };
    struct Case {
        bool ok;
        Kind kind;
        Log expected;
        bool staysOpen;
    };
    const Case cases[] = {
        {true, Callback, {"ok-cb"}, true},
        {false, Callback, {"cancel-cb"}, true},
        {true, Listeners, {"ok-listener"}, true},
        {false, Listeners, {"cancel-listener"}, true},
        {true, Nothing, {}, false},
        {false, Nothing, {}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.ok ? "ok" : "cancel") + " kind " + std::to_string(k.kind));
        PopUp* p = c->ShowPopUp(k.kind == Listeners ? "Listened" : "Plain", true);
        // Drops the opening's sound and open-listener entries, leaving only what the button press
        // adds.
        log.clear();
        if (k.kind == Callback) p->SetContent(Note("ok-cb"), Note("cancel-cb"), nullptr, "");
        k.ok ? p->OkBtnPress() : p->CancelBtnPress();
        EXPECT_EQ(log, k.expected);
        // Reading a closed copy through the raw pointer works here because no frame has run since;
        // a copy without a close clip is destroyed during the next frame.
        EXPECT_EQ(p->IsShowed(), k.staysOpen);
        // In the last two rows the pop-up is already closed, so this also relies on a second close
        // leaving the stack intact. The count of 0 after the loop confirms it.
        p->ForceClose();
    }
    EXPECT_EQ(c->Count(), 0);
}

// Follows one kept pop-up through several openings, since only a kept object can carry callbacks
// from before an opening into it.
TEST_F(PopUpTest, CallbacksRunInOrderAroundOpeningAndClosing) {
    Template("K")->isDontDeleteOnDestroy = true;
    ListenerTemplate("L");
    PopUpController* c = Controller();

    // Without an open callback the template's open listeners run, while the pop-up opens.
    c->ShowPopUp("L", true)->ForceClose();
    EXPECT_EQ(log, (Log{"sound", "open-listener"}));

    PopUp* p = c->ShowPopUp("K", true);
    p->ForceClose();
    log.clear();
    // Set while the pop-up is closed, so it is already in place when the opening runs. Passing
    // true to ShowPopUp clears callbacks only after that, which is why "open" is still logged
    // while the stale OK callback vanishes.
    p->openCallback = Note("open");
    p->okBtnCallback = Note("stale");
    ASSERT_EQ(c->ShowPopUp("K", true), p);
    EXPECT_FALSE(p->okBtnCallback) << "the opener's callbacks are cleared after the opening";

    // The OK callback decides to close; the close callback then sees the pop-up off the stack but still
    // up, and it is switched off only after that.
    p->SetContent(
        [&] {
            log.push_back("ok");
            p->Close();
        },
        nullptr,
        [&] {
            // Records both facts at the moment of the call: the object must still be active, and
            // the count must already exclude it.
            log.push_back(std::string("close ") + (p->gameObject()->activeSelf() ? "up" : "down") + " stack " +
                          std::to_string(c->Count()));
        },
        "");
    p->OkBtnPress();
    EXPECT_EQ(log, (Log{"sound", "open", "ok", "close up stack 0"}));
    EXPECT_FALSE(p->gameObject()->activeSelf());

    // A close callback that opens the same kept pop-up again leaves it open and shown.
    ASSERT_EQ(c->ShowPopUp("K", true), p);
    // Reopens from inside the close. If closing switched the object off after the callback without
    // looking again, the pop-up would be on the stack but invisible.
    p->closeCallback = [&] { c->ShowPopUp("K", false); };
    p->Close();
    EXPECT_TRUE(p->IsShowed());
    EXPECT_TRUE(p->gameObject()->activeSelf());
    EXPECT_EQ(c->Count(), 1);
}

// The fader is shared, so whether it stays depends on the whole stack and not just on the pop-up
// being closed. Both orders are tried: closing the upper one that does not need it, then the lower
// one that does.
TEST_F(PopUpTest, TheFaderStaysWhileAStackedPopUpNeedsIt) {
    Template("A");
    Template("Manual")->useManualBlackBack = true;
    PopUpController* c = Controller();
    FadePlane* fader = c->fadePanel.get();

    // A pop-up with a back of its own neither shows the fader nor flashes it when it closes.
    c->ShowPopUp("Manual", true)->Close();
    EXPECT_FALSE(fader->gameObject()->activeSelf());

    PopUp* lower = c->ShowPopUp("A", true);
    PopUp* upper = c->ShowPopUp("Manual", true);
    // Half a second is longer than the fade, so the state is back to 0 and a wrongly started
    // fade-out would show up as -1.
    Frames(30);
    ASSERT_EQ(fader->fadeState, 0);
    upper->Close();
    EXPECT_EQ(fader->fadeState, 0) << "the lower pop-up still needs the fader";
    EXPECT_TRUE(fader->gameObject()->activeSelf());

    upper = c->ShowPopUp("Manual", true);
    lower->Close();
    EXPECT_EQ(fader->fadeState, -1) << "no pop-up left needs it, though one is still open";
    Frames(30);
    EXPECT_FALSE(fader->gameObject()->activeSelf());
    EXPECT_TRUE(upper->IsShowed());
}

TEST_F(PopUpTest, ClosingByNameAndClosingAll) {
    Template("A");
    Template("B");
    PopUpController* c = Controller();
    PopUp* a1 = c->ShowPopUp("A", true);
    PopUp* b = c->ShowPopUp("B", true);
    PopUp* a2 = c->ShowPopUp("A", true);

    // The stack is A, B, A from the bottom. Closing by name takes the lowest match and leaves B,
    // A; closing the front by name acts only when the top one matches.
    c->ClosePopUp("A");
    EXPECT_FALSE(a1->IsShowed()) << "the one nearest the bottom";
    EXPECT_TRUE(a2->IsShowed());
    c->CloseFrontPopUp("B");
    EXPECT_TRUE(a2->IsShowed()) << "the front one is not called B";
    c->CloseFrontPopUp("A");
    EXPECT_FALSE(a2->IsShowed());
    EXPECT_EQ(c->Count(), 1);
    b->ForceClose();

    // The close callback is attached after opening, because ShowPopUp with true would have cleared
    // it. The names then show that closing all starts with the oldest.
    for (const char* name : {"first", "second", "third"}) c->ShowPopUp("A", true)->closeCallback = Note(name);
    log.clear();
    c->CloseAll();
    EXPECT_EQ(log, (Log{"first", "second", "third"}));
    EXPECT_EQ(c->Count(), 0);
    EXPECT_FALSE(engine::Log::Contains("IsShowed==false"));
}

// The 0.2 s open clip lasts about 12 frames, so the callback is missing after 6 and present after
// 14. The 0.1 s close clip lasts about 6, so the pop-up is alive after 3 and gone after 9.
TEST_F(PopUpTest, OpenAndCloseClipsEndWithTheirEvents) {
    AddClips(Template("Anim")->gameObject(), 0.2f, 0.1f);
    AddClips(Template("OpenOnly")->gameObject(), 0.2f, 0.0f);
    PopUpController* c = Controller();

    engine::Ref<PopUp> p = c->ShowPopUp("Anim", true);
    p->openCallback = Note("opened");
    log.clear();
    Frames(6);
    EXPECT_TRUE(log.empty());
    Frames(8);
    EXPECT_EQ(log, (Log{"opened"}));

    p->closeCallback = Note("closed");
    p->Close();
    EXPECT_EQ(c->Count(), 0) << "off the stack as soon as closing starts";
    Frames(3);
    ASSERT_TRUE(p);
    // The single entry is still "opened": leaving the stack does not run the close callback, the
    // end of the clip does.
    EXPECT_EQ(log.size(), 1u);
    Frames(6);
    EXPECT_EQ(log.back(), "closed");
    EXPECT_FALSE(p) << "destroyed once the clip ended";

    // A player without a "Close" clip closes at once instead of never.
    engine::Ref<PopUp> q = c->ShowPopUp("OpenOnly", true);
    q->closeCallback = Note("closed at once");
    // Called before any frame has run, so this also covers closing while the open clip has barely
    // begun.
    q->Close();
    EXPECT_EQ(log.back(), "closed at once");
    Frames(1);
    EXPECT_FALSE(q);
}

TEST_F(PopUpTest, TheQuitPopUpAsksInItsWordsAndOkQuits) {
    auto* def = Template<DefaultPopUp>("Default");
    auto* textGo = engine::GameObject::CreateTemplate("Content", def->transform());
    def->contentText = textGo->AddComponent<engine::Text>();
    def->contentText->SetText("from the template");
    Template("A");
    PopUpController* c = Controller();
    // The quit dialog is opened through this prefab field, not by a name the caller passes.
    c->defaultPopUpPrefab = def;

    auto* plain = dynamic_cast<DefaultPopUp*>(c->ShowPopUp("Default", true));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->contentText->text(), "") << "opening by name with cleared callbacks empties the text";
    plain->ForceClose();

    auto* quit = dynamic_cast<DefaultPopUp*>(c->ShowAppQuitPopUp());
    ASSERT_NE(quit, nullptr);
    // Compared character by character, line break included, so a change to the wording has to be
    // made here as well.
    EXPECT_EQ(quit->contentText->text(), "Are You shure you\nwhant to quit?");
    quit->CancelBtnPress();
    EXPECT_FALSE(quit->IsShowed());
    EXPECT_FALSE(engine::Application::quitRequested());

    quit = dynamic_cast<DefaultPopUp*>(c->ShowAppQuitPopUp());
    // Opened on top of the quit dialog, so the OK press has to close a pop-up other than its own
    // for the count to reach 0.
    c->ShowPopUp("A", true);
    quit->OkBtnPress();
    EXPECT_EQ(c->Count(), 0) << "every pop-up closes before the game quits";
    EXPECT_TRUE(engine::Application::quitRequested());
    engine::Engine::Init({}); // takes the quit request back for the other tests
}

// The list order S1, S2, S1, S3 matters: S2 stands before the repeat and gets registered, S3
// stands after it and does not.
TEST_F(PopUpTest, ScenePopUpsAreKeptHiddenAndRegisteredUntilANameRepeats) {
    auto* root = engine::GameObject::CreateTemplate("PopUps");
    auto* tmpl = root->AddComponent<PopUpController>();
    for (const char* name : {"S1", "S2", "S1", "S3"}) {
        auto* go = engine::GameObject::CreateTemplate(name, root->transform());
        tmpl->scenePopUps.emplace_back(go->AddComponent<PopUp>());
    }
    // Instance() builds the manager from this resource, so the list of scene pop-ups has to be
    // complete before the template is used.
    engine::Resources::Add("Singleton/PopUpController", root);

    PopUpController* c = PopUpController::Instance();
    ASSERT_NE(c, nullptr);
    PopUp* s1 = c->GetActivePopUp("S1");
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1->transform()->parent(), c->transform());
    // The templates leave the keep flag at its default, which is off, so it is registration that
    // turns it on.
    EXPECT_TRUE(s1->IsDontDeleteOnDestroy());
    EXPECT_FALSE(s1->gameObject()->activeSelf());
    EXPECT_NE(c->GetActivePopUp("S2"), nullptr);
    EXPECT_EQ(c->GetActivePopUp("S3"), nullptr) << "registration stops at the repeated name";
    EXPECT_TRUE(engine::Log::Contains("two scene pop-ups are named \"S1\""));

    // No template called "PopUps/S2" exists, so this opening can only succeed by using the
    // registered scene object.
    EXPECT_EQ(c->ShowPopUp("S2", true), c->GetActivePopUp("S2"));
    EXPECT_TRUE(c->GetActivePopUp("S2")->gameObject()->activeSelf());
}

TEST_F(PopUpTest, TheRaceEndCountdownShowsWholeSecondsAndClosesBelowOne) {
    auto* t = Template<TimerPopUp>("RaceEnd");
    t->isDontDeleteOnDestroy = true;
    t->text = engine::GameObject::CreateTemplate("Count", t->transform())->AddComponent<engine::Text>();
    PopUpController* c = Controller();

    struct Case {
        float time;
        Log shown; // each change of the shown number
        int framesOpen;
    };
    // 4.7 s: 4, 3, 2, 1, then the frame that drops below 1 closes it and shows 0; 0.5 s closes at once.
    const Case cases[] = {{4.7f, {"4", "3", "2", "1", "0"}, 222}, {0.5f, {"0"}, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.time);
        auto* p = static_cast<TimerPopUp*>(c->GetActivePopUp("RaceEnd"));
        if (!p)
            p = static_cast<TimerPopUp*>(c->ShowPopUp("RaceEnd", true));
        else
            c->ShowPopUp("RaceEnd", true);
        // Written after opening, so the case starts from its own time whatever the opening left in
        // the field.
        p->time = k.time;
        Log shown;
        int frames = 0;
        // The limit of 400 frames ends the loop if the pop-up never closes; the frame count check
        // then fails instead of the test hanging.
        for (; frames < 400 && p->IsShowed(); ++frames) {
            Frames(1);
            const std::string now = p->text->text();
            if (shown.empty() || shown.back() != now) shown.push_back(now);
        }
        EXPECT_EQ(shown, k.shown);
        // The last frame is the one that closes, so it is subtracted. From 4.7 s down to 1 is 3.7
        // s, or 222 frames; starting at 0.5 s the first frame closes and 0 remain. The tolerance
        // of 1 absorbs rounding of the summed steps.
        EXPECT_NEAR(frames - 1, k.framesOpen, 1);
    }

    // Force-closed halfway, it opens afresh instead of believing it still counts.
    auto* p = static_cast<TimerPopUp*>(c->ShowPopUp("RaceEnd", true));
    p->time = 3.0f;
    // Two frames take off about 0.03 s, so the countdown is under way and far from closing by
    // itself.
    Frames(2);
    p->ForceClose();
    c->ShowPopUp("RaceEnd", true);
    EXPECT_TRUE(p->IsShowed());
    EXPECT_TRUE(p->gameObject()->activeSelf());
    EXPECT_EQ(c->Count(), 1);
}

// Adds a bare fader and an event system to the shared fixture. The event system's enabled flag is
// what the tests read as the interface being locked or free.
class FadePlaneTest : public PopUpTest {
protected:
    void SetUp() override {
        PopUpTest::SetUp();
        events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        auto* go = engine::GameObject::Create("Fade");
        image = go->AddComponent<engine::Image>();
        plane = go->AddComponent<FadePlane>();
        plane->fadeColor = engine::Color(0.1f, 0.2f, 0.3f, 1.0f);
        // Scales the full opacity: an alpha of 1.0 times 0.5 makes 0.5 the end value of a fade-in.
        plane->fadeAlphaFactor = 0.5f;
        go->SetActive(false);
    }
    engine::EventSystem* events = nullptr;
    engine::Image* image = nullptr;
    FadePlane* plane = nullptr;
};

TEST_F(FadePlaneTest, FadingInLocksTheInterfaceUntilItEnds) {
    plane->FadeIn(Note("in"));
    EXPECT_TRUE(plane->gameObject()->activeSelf());
    EXPECT_FALSE(events->enabled());
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    EXPECT_FLOAT_EQ(image->color.b, 0.3f);
    Frames(9);
    EXPECT_NEAR(image->color.a, 0.25f, 1e-4f) << "halfway in: half of the full opacity";

    // Showing another dialog meanwhile restarts the fade and keeps the same event system to give back.
    plane->FadeIn(nullptr);
    EXPECT_TRUE(engine::Log::Contains("Call FadeIn, but fadeCallback not called yet"));
    // The fade lasts about 18 frames, 0.3 s. Counted from the restart, 17 frames leave it
    // unfinished and 19 complete it; without the restart the 9 earlier frames would have ended it
    // by now.
    Frames(17);
    EXPECT_FALSE(events->enabled());
    Frames(2);
    EXPECT_TRUE(events->enabled());
    EXPECT_TRUE(log.empty()) << "the dropped callback never runs";
    EXPECT_EQ(plane->fadeState, 0);
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
    EXPECT_TRUE(plane->gameObject()->activeSelf()) << "a finished fade-in stays shown";

    // In and out: the callback runs at the turn, then the plane fades away and switches off.
    plane->FadeInOut(Note("turn"));
    // 19 frames just pass the fade-in, so the turn has happened and the way out has begun; the
    // next 19 finish that.
    Frames(19);
    EXPECT_EQ(log, (Log{"turn"}));
    EXPECT_EQ(plane->fadeState, -1);
    EXPECT_TRUE(events->enabled());
    Frames(19);
    EXPECT_FALSE(plane->gameObject()->activeSelf());

    // A delayed fade-out replaces a pending one.
    plane->FadeInInstantly();
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
    plane->FadeOutDelayed(0.5f);
    // A delay of 0.5 s is 30 frames. After 15 + 20 frames the first request would have fired, yet
    // the state is still 0; 12 more make 32 since the second request, which has then started the
    // fade-out.
    Frames(15);
    plane->FadeOutDelayed(0.5f);
    Frames(20);
    EXPECT_EQ(plane->fadeState, 0);
    Frames(12);
    EXPECT_EQ(plane->fadeState, -1);

    // The fade runs on real time: a game slowed to a standstill does not keep the interface locked.
    engine::Time::SetTimeScale(0.0f);
    plane->FadeIn(nullptr);
    Frames(19);
    engine::Time::SetTimeScale(1.0f);
    EXPECT_TRUE(events->enabled());

    // Switched off halfway through a fade-in, the plane still gives the interface back.
    plane->FadeIn(nullptr);
    // The plane gets no more frames to finish its fade, so releasing the event system has to
    // happen as part of being switched off.
    plane->gameObject()->SetActive(false);
    EXPECT_TRUE(events->enabled());
}

} // namespace
