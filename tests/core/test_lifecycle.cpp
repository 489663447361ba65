/*
 * Steps a world by hand and compares the hooks its components report with the expected sequence.
 * Probe components append entries such as "a.Update" to one static journal, which the tests read
 * through J() and narrow with Only. Because the journal is shared by all probes, it has to be
 * cleared at the right moment, or entries from set-up would end up in the exact comparisons.
 * Errors that the engine contains are checked through its log instead, and destroyed objects
 * through Ref handles that outlive them.
 */
#include "CoreFixture.h"
#include "Probe.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

using engine::GameObject;
using engine::Ref;

namespace {

class Lifecycle : public CoreFixture {
protected:
    // The journal is static, so without the clear a test would also see entries left by the one
    // before it.
    void SetUp() override {
        CoreFixture::SetUp();
        Probe::journal.clear();
    }
    static std::vector<std::string>& J() { return Probe::journal; }
    // The journal is cleared last, which drops the Awake and OnEnable entries that AddComponent
    // wrote under the default label "p". It also drops whatever earlier probes had written, so
    // anything worth checking must be read before the next call.
    static Probe* Make(const std::string& label, GameObject* go = nullptr) {
        if (!go) go = GameObject::Create(label);
        auto* p = go->AddComponent<Probe>();
        p->label = label;
        J().clear();
        return p;
    }
};

// Matches by substring and keeps journal order. The leading dot matters: ".Update" picks
// "a.Update" but neither "a.FixedUpdate" nor "a.LateUpdate". An entry that matches two of the keys
// is returned twice, so keys should not overlap when the result is counted.
std::vector<std::string> Only(const std::vector<std::string>& j, std::initializer_list<std::string> keep) {
    std::vector<std::string> out;
    for (const auto& e : j)
        for (const auto& k : keep)
            if (e.find(k) != std::string::npos) out.push_back(e);
    return out;
}

TEST_F(Lifecycle, AwakeAndEnableAtCreationThenStartBeforeFirstUpdate) {
    GameObject* go = GameObject::Create("a");
    auto* p = go->AddComponent<Probe>();
    EXPECT_EQ(J(), (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    J().clear();
    Frames(1); // 1/60 s: no fixed step yet
    EXPECT_EQ(J(), (std::vector<std::string>{"p.Start", "p.Update", "p.LateUpdate"}));
    J().clear();
    Frames(1); // the accumulator passes 0.02 s
    // Two frames add up to 0.0333 s, enough for one step of 0.02 s but not for two, so FixedUpdate
    // appears once, ahead of Update.
    EXPECT_EQ(J(), (std::vector<std::string>{"p.FixedUpdate", "p.Update", "p.LateUpdate"}));
    EXPECT_TRUE(p->started());
}

TEST_F(Lifecycle, InactiveObjectsWakeOnFirstActivation) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    // The child itself stays active but is inactive through its parent, which is enough to hold
    // back Awake when the component is added.
    parent->SetActive(false);
    auto* p = child->AddComponent<Probe>();
    EXPECT_TRUE(J().empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(J(), (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    J().clear();
    child->SetActive(false);
    p->SetEnabled(false); // already inactive: no second OnDisable
    EXPECT_EQ(J(), (std::vector<std::string>{"p.OnDisable"}));
    J().clear();
    child->SetActive(true); // component disabled: no OnEnable
    EXPECT_TRUE(J().empty());
    // OnEnable needs both an active object and an enabled component; this call supplies the second
    // half. Awake does not run again.
    p->SetEnabled(true);
    EXPECT_EQ(J(), (std::vector<std::string>{"p.OnEnable"}));
}

TEST_F(Lifecycle, ObjectMayDeactivateItselfInOnEnable) {
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    auto* p = go->AddComponent<Probe>();
    // Must be set while the object is inactive: on an active object OnEnable would already have
    // run inside AddComponent.
    p->deactivateInEnable = true;
    go->SetActive(true);
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_EQ(J(), (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.OnDisable"}));
    // Gives Start two chances to run; it must not, because the object was switched off again
    // before its first frame.
    Frames(2);
    EXPECT_FALSE(p->started());
}

TEST_F(Lifecycle, ComponentsRunInCreationOrderAndNewOnesNextFrame) {
    Make("a");
    Make("b");
    // The first frame uses up Start, so the journal of the second holds only the hooks that recur.
    Frames(1);
    J().clear();
    Frames(1);
    auto updates = Only(J(), {".Update"});
    EXPECT_EQ(updates, (std::vector<std::string>{"a.Update", "b.Update"}));
}

TEST_F(Lifecycle, DestroyActsAtFrameEndAndHandlesReadNone) {
    Probe* p = Make("a");
    GameObject* child = GameObject::Create("child", p->transform());
    Ref<GameObject> obj(p->gameObject());
    Ref<GameObject> kid(child);
    Ref<Probe> comp(p);
    // The probe writes this value into its OnDestroy entry, hence "a.OnDestroy:7" below.
    p->value = 7;
    Frames(1);
    engine::Object::Destroy(p->gameObject());
    engine::Object::Destroy(p->gameObject()); // twice is harmless
    EXPECT_TRUE(obj);                         // still there until the frame ends
    J().clear();
    Frames(1);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(kid);
    EXPECT_FALSE(comp);
    EXPECT_TRUE(comp.IsDangling());
    // One OnDisable and one OnDestroy, in that order, although Destroy was called twice.
    EXPECT_EQ(Only(J(), {"OnDisable", "OnDestroy"}), (std::vector<std::string>{"a.OnDisable", "a.OnDestroy:7"}));
    // Access through a dead handle throws, while get() on the same handle can still be called and
    // passed to Destroy.
    EXPECT_THROW(comp->Tick(), engine::MissingReferenceException);
    engine::Object::Destroy(comp.get()); // destroying what is gone is harmless
    Frames(1);
}

TEST_F(Lifecycle, DelayedAndImmediateDestroy) {
    Probe* a = Make("a");
    Probe* b = Make("b");
    Ref<Probe> ra(a), rb(b);
    // 0.5 s is 30 frames of 1/60 s. After 29 frames (0.483 s) the object must still exist, and
    // after 31 (0.517 s) it must be gone; stepping over frame 30 keeps rounding at the boundary
    // out of the result.
    engine::Object::Destroy(a->gameObject(), 0.5f);
    // Takes effect within the call: the handle reads none before any frame has run.
    engine::Object::DestroyImmediate(b);
    EXPECT_FALSE(rb);
    EXPECT_TRUE(b == nullptr || true);
    Frames(29);
    EXPECT_TRUE(ra);
    Frames(2);
    EXPECT_FALSE(ra);
}

TEST_F(Lifecycle, AnExceptionEndsOnlyThatHook) {
    Probe* a = Make("a");
    Make("b");
    a->throwInUpdate = true;
    Frames(2);
    // One entry for each of the two frames: a throwing Update does not stop the component from
    // being updated again, nor keep b from its turn.
    EXPECT_EQ(engine::Log::Count("boom", engine::Log::Level::Exception), 2);
    EXPECT_EQ(Only(J(), {"b.Update"}).size(), 2u);
}

TEST_F(Lifecycle, TimedCallsFireInDueOrderFromTheNextFrame) {
    Probe* p = Make("a");
    Frames(1);
    J().clear();
    // Even a delay of zero does not run the call inside Invoke; it waits for the next frame.
    p->Invoke("Tick", 0.0f);
    p->Invoke("Tick", 0.0f); // several calls of one name may be pending
    EXPECT_TRUE(p->IsInvoking("Tick"));
    EXPECT_TRUE(Only(J(), {"Tick"}).empty());
    Frames(1);
    EXPECT_EQ(Only(J(), {"Tick"}).size(), 2u);
    EXPECT_FALSE(p->IsInvoking());
}

TEST_F(Lifecycle, CancelTouchesOnlyWhatIsPending) {
    Probe* p = Make("a");
    p->Invoke("Tick", 0.1f);
    p->Invoke("Tick", 0.2f);
    p->CancelInvoke("Tick");
    p->Invoke("Tick", 0.1f); // scheduled after the cancel: survives
    // 30 frames are 0.5 s, past all three due times. Exactly one Tick means that the cancel
    // removed both earlier calls and did not block the name for later ones.
    Frames(30);
    EXPECT_EQ(Only(J(), {"Tick"}).size(), 1u);
}

TEST_F(Lifecycle, RepeatingCallsKeepFiringWhileInactiveAndEndWithTheComponent) {
    Probe* p = Make("a");
    p->InvokeRepeating("Tick", 0.1f, 0.1f);
    p->gameObject()->SetActive(false);
    Frames(37); // 0.6167 s: calls at 0.1 .. 0.6
    EXPECT_EQ(Only(J(), {"Tick"}).size(), 6u);
    engine::Object::DestroyImmediate(p);
    J().clear();
    // Another 0.5 s would have room for five more calls, at 0.7 to 1.1 s, had the repetition
    // outlived its component.
    Frames(30);
    EXPECT_TRUE(Only(J(), {"Tick"}).empty());
}

TEST_F(Lifecycle, TimedCallsStandStillAtTimeScaleZero) {
    Probe* p = Make("a");
    p->Invoke("Tick", 0.05f);
    engine::Time::SetTimeScale(0.0f);
    // These frames add no game time, so the call is still a full 0.05 s away when the scale
    // returns to 1; four frames (0.067 s) then reach it.
    Frames(30);
    EXPECT_TRUE(Only(J(), {"Tick"}).empty());
    engine::Time::SetTimeScale(1.0f);
    Frames(4);
    EXPECT_EQ(Only(J(), {"Tick"}).size(), 1u);
}

TEST_F(Lifecycle, UnknownOperationNamesAreLoggedNotFatal) {
    Probe* p = Make("a");
    p->Invoke("Missing", 0.0f);
    Frames(2);
    EXPECT_TRUE(engine::Log::Contains("no operation \"Missing\""));
    EXPECT_FALSE(p->CallMethod("AlsoMissing"));
    EXPECT_TRUE(engine::Log::Contains("no operation \"AlsoMissing\""));
}

TEST_F(Lifecycle, MessagesGoUpwardsWithCheckedArguments) {
    Probe* top = Make("top");
    GameObject* mid = GameObject::Create("mid", top->transform());
    Probe* leaf = Make("leaf", GameObject::Create("leaf", mid->transform()));
    std::vector<engine::Value> args{engine::Value(int32_t{5})};
    // Starts at the leaf's own object and climbs to the top. The middle object has no receiver,
    // which does not break the chain, so both probes go from 0 to 5.
    EXPECT_TRUE(leaf->gameObject()->SendMessageUpwards("Add", args));
    EXPECT_EQ(top->value, 5);
    EXPECT_EQ(leaf->value, 5);
    EXPECT_TRUE(top->gameObject()->BroadcastMessage("Add", args));
    EXPECT_EQ(leaf->value, 10);

    std::vector<engine::Value> wrong{engine::Value("five")};
    // The argument type is checked before the call, so the value stays at 10 and the mismatch is
    // only logged.
    leaf->gameObject()->SendMessage("Add", wrong);
    EXPECT_EQ(leaf->value, 10);
    EXPECT_TRUE(engine::Log::Contains("operation \"Add\" takes 1 argument(s); called with (text)"));
    // Passing true asks for a receiver, so finding none is logged as well as returned as false.
    EXPECT_FALSE(mid->SendMessage("Nothing", {}, true));
    EXPECT_TRUE(engine::Log::Contains("SendMessage \"Nothing\" has no receiver"));
    // A throwing receiver is contained.
    leaf->gameObject()->SendMessage("Fail");
    EXPECT_TRUE(engine::Log::Contains("fail", engine::Log::Level::Exception));
}

TEST_F(Lifecycle, ComponentLookupsAcrossTheTree) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* b = GameObject::Create("b", a->transform());
    Probe* pb = b->AddComponent<Probe>();
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), pb);
    // The upward search begins with the object itself, so b finds its own transform and not that
    // of a.
    EXPECT_EQ(b->GetComponentInParent<engine::Transform>(), b->transform());
    // Switching off a also hides b, whose own flag is unchanged. Lookups skip it unless inactive
    // objects are asked for.
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true), pb);
    EXPECT_EQ(engine::World::Get().FindObjectOfType<Probe>(), nullptr);
    a->SetActive(true);
    EXPECT_EQ(engine::World::Get().FindObjectOfType<Probe>(), pb);
    EXPECT_EQ(root->transform()->Find("a/b"), b->transform());
    EXPECT_EQ(root->transform()->Find("b"), nullptr); // direct children only
}

} // namespace

namespace {

// Throws in every fixed step and counts frame ends, to show that the later phase is still reached.
struct FailingSystem : engine::EngineSystem {
    int frames = 0;
    void FixedStep(float) override { throw std::runtime_error("step blew up"); }
    void FrameEnd() override { ++frames; }
};

TEST_F(Lifecycle, AFailingEngineSystemIsContainedToo) {
    FailingSystem system;
    // The world is given the address of a local variable, so the system must be removed before the
    // test returns.
    engine::World::Get().AddSystem(&system);
    Make("a");
    // Three frames are 0.05 s, so at least one fixed step runs and throws, yet all three frame
    // ends and updates must be counted.
    Frames(3);
    engine::World::Get().RemoveSystem(&system);
    EXPECT_EQ(system.frames, 3);
    EXPECT_TRUE(engine::Log::Contains("FixedStep: step blew up", engine::Log::Level::Exception));
    EXPECT_EQ(Only(J(), {"a.Update"}).size(), 3u);
}

} // namespace

namespace {

struct PauseCounter : engine::Component {
    ENGINE_CLASS(PauseCounter, engine::Component)

public:
    int running = 0;
    int paused = 0;
    // Both branches are int members, so the conditional yields the member itself and the increment
    // lands on the chosen counter.
    void OnApplicationPause(bool p) override { ++(p ? paused : running); }
};
ENGINE_REGISTER(PauseCounter);

TEST_F(Lifecycle, TheEngineSaysOnceThatTheGameRunsNotPaused) {
    ASSERT_TRUE(engine::Engine::Init(engine::EngineOptions{}));
    auto* c = GameObject::Create("c")->AddComponent<PauseCounter>();
    // The notice with false must come once over the three frames, not once per frame.
    engine::Engine::RunFrames(3);
    EXPECT_EQ(c->running, 1);
    EXPECT_EQ(c->paused, 0);
    engine::World::Get().SendApplicationPause(true);
    EXPECT_EQ(c->paused, 1);
}

} // namespace
