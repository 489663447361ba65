#include "CoreFixture.h"
#include "Probe.h"

#include "engine/core/Coroutine.h"

#include <algorithm>

using engine::GameObject;
using engine::Object;
using engine::Ref;

namespace {

// Takes its child back into a pool when the object goes, as the road and coin pools do.
class PoolReturner : public engine::Component {
    ENGINE_CLASS(PoolReturner, engine::Component)

public:
    Ref<GameObject> child;
    Ref<engine::Transform> pool;
    bool deactivate = true;
    void OnDisable() override {
        if (!child || !pool) return;
        child->transform()->SetParent(pool.get(), true);
        if (deactivate) child->SetActive(false);
    }
};
ENGINE_REGISTER(PoolReturner);

// Makes an object under itself, and pulls another one in, while it is being destroyed.
class LateMaker : public engine::Component {
    ENGINE_CLASS(LateMaker, engine::Component)

public:
    Ref<GameObject> made;
    Ref<GameObject> pullIn;
    void OnDestroy() override {
        made = GameObject::Create("late", transform());
        made->AddComponent<Probe>()->label = "late";
        if (pullIn) pullIn->transform()->SetParent(transform(), true);
    }
};
ENGINE_REGISTER(LateMaker);

// Destroys what it is given at once, from inside its own destruction.
class ChildKiller : public engine::Component {
    ENGINE_CLASS(ChildKiller, engine::Component)

public:
    std::vector<Ref<Object>> victims;
    void OnDestroy() override {
        for (auto& v : victims) Object::DestroyImmediate(v.get());
    }
};
ENGINE_REGISTER(ChildKiller);

// Tries to start a step from each hook of its end.
class StepStarter : public engine::Component {
    ENGINE_CLASS(StepStarter, engine::Component)

public:
    static inline int started = 0;
    engine::Coroutine Wait() { co_await engine::NextFrame(); }
    void OnDisable() override { Try(); }
    void OnDestroy() override { Try(); }
    void Try() {
        if (StartCoroutine(Wait())) ++started;
    }
};
ENGINE_REGISTER(StepStarter);

enum class How { Immediate, FrameEnd, Delayed, Clear };

class Destruction : public CoreFixture, public ::testing::WithParamInterface<How> {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        Probe::journal.clear();
        StepStarter::started = 0;
    }
    static Probe* Make(const std::string& label, engine::Transform* parent = nullptr) {
        auto* p = GameObject::Create(label, parent)->AddComponent<Probe>();
        p->label = label;
        return p;
    }
    // Destroys the object the way the test case says and runs the frames that takes.
    static void Kill(GameObject* go) {
        switch (GetParam()) {
        case How::Immediate:
            Object::DestroyImmediate(go);
            break;
        case How::FrameEnd:
            Object::Destroy(go);
            Frames(1);
            break;
        case How::Delayed:
            Object::Destroy(go, 0.1f);
            Frames(3);
            EXPECT_FALSE(go->IsDestroyPending()); // not asked yet, only scheduled
            Frames(5);
            break;
        case How::Clear:
            engine::World::Get().Clear();
            break;
        }
    }
    static bool cleared() { return GetParam() == How::Clear; }
    static long Count(const std::string& entry) {
        return std::count(Probe::journal.begin(), Probe::journal.end(), entry);
    }
};

TEST_P(Destruction, APoolTakesAChildBackInOnDisableAndItLivesOn) {
    Probe* block = Make("block");
    block->transform()->SetPosition({5, 1, 0});
    Probe* coin = Make("coin", block->transform());
    coin->transform()->SetLocalPosition({2, 0, 0});
    Make("rest", block->transform());              // a sibling that stays behind dies
    GameObject* pool = GameObject::Create("pool"); // made after the block: World::Clear reaches it later
    auto* returner = block->gameObject()->AddComponent<PoolReturner>();
    returner->child = coin->gameObject();
    returner->pool = pool->transform();
    // One taken back but left running: it never notices.
    Probe* loose = Make("loose", block->transform());
    auto* keeper = block->gameObject()->AddComponent<PoolReturner>();
    keeper->child = loose->gameObject();
    keeper->pool = pool->transform();
    keeper->deactivate = false;
    Ref<GameObject> kept(coin->gameObject());
    Ref<GameObject> running(loose->gameObject());
    Ref<GameObject> gone(block->gameObject());
    Frames(1);

    Kill(block->gameObject());
    EXPECT_FALSE(gone);
    if (cleared()) {
        EXPECT_EQ(engine::World::Get().objectCount(), 0u);
        Frames(3);
        return;
    }
    ASSERT_TRUE(kept);
    ASSERT_TRUE(running);
    EXPECT_EQ(engine::World::Get().objectCount(), 3u); // the pool and what it took back
    EXPECT_EQ(kept->transform()->parent(), pool->transform());
    EXPECT_EQ(pool->transform()->childCount(), 2);
    EXPECT_TRUE(running->activeInHierarchy());
    EXPECT_FALSE(running->IsDestroyPending());
    EXPECT_FALSE(kept->IsDestroyPending());
    EXPECT_FALSE(kept->activeSelf());
    EXPECT_EQ(kept->transform()->position(), engine::Vector3(7, 1, 0));
    EXPECT_EQ(Count("coin.OnDisable"), 1);
    EXPECT_EQ(Count("coin.OnDestroy:0"), 0);
    EXPECT_EQ(Count("rest.OnDestroy:0"), 1);
    EXPECT_EQ(Count("loose.OnDisable") + Count("loose.OnEnable"), 0);

    // Taken out of the pool again it runs as before.
    Probe::journal.clear();
    kept->SetActive(true);
    Frames(3);
    EXPECT_EQ(Count("coin.OnEnable"), 1);
    EXPECT_EQ(Count("coin.Update"), 3);
    EXPECT_EQ(Count("loose.Update"), 3);
    Object::Destroy(pool);
    Frames(1);
    EXPECT_FALSE(kept);
    EXPECT_EQ(Count("coin.OnDestroy:0"), 1);
}

TEST_P(Destruction, AnObjectMadeOrPulledUnderADyingParentDiesWithIt) {
    Probe* block = Make("block");
    Probe* stray = Make("stray"); // made after the block: World::Clear reaches it later
    auto* maker = block->gameObject()->AddComponent<LateMaker>();
    maker->pullIn = stray->gameObject();
    Ref<LateMaker> makerRef(maker);
    Ref<GameObject> strayRef(stray->gameObject());
    Frames(1);

    Kill(block->gameObject());
    EXPECT_FALSE(makerRef);
    EXPECT_FALSE(strayRef);
    EXPECT_EQ(engine::World::Get().objectCount(), 0u);
    // The pulled-in object got the end it was owed; the late one never woke under a dying parent.
    EXPECT_EQ(Count("stray.OnDisable"), 1);
    EXPECT_EQ(Count("stray.OnDestroy:0"), 1);
    EXPECT_EQ(Count("late.Awake"), 0);
    Frames(3);
}

TEST_P(Destruction, DestroyImmediateInsideADestructionIsSafe) {
    // What the parent's OnDestroy destroys at once: a child, a component deeper down, itself.
    for (int victim = 0; victim < 3; ++victim) {
        SCOPED_TRACE(victim);
        Probe::journal.clear();
        Probe* block = Make("block");
        Probe* child = Make("child", block->transform());
        Probe* grandchild = Make("grandchild", child->transform());
        auto* killer = block->gameObject()->AddComponent<ChildKiller>();
        Object* targets[] = {child->gameObject(), grandchild, block->gameObject()};
        killer->victims.emplace_back(targets[victim]);
        Frames(1);

        Kill(block->gameObject());
        EXPECT_EQ(engine::World::Get().objectCount(), 0u);
        for (const char* name : {"block", "child", "grandchild"}) {
            EXPECT_EQ(Count(std::string(name) + ".OnDisable"), 1) << name;
            EXPECT_EQ(Count(std::string(name) + ".OnDestroy:0"), 1) << name;
        }
        Frames(3);
    }
}

TEST_P(Destruction, AStepCannotStartInTheHooksOfADestruction) {
    GameObject* block = GameObject::Create("block");
    block->AddComponent<StepStarter>();
    GameObject::Create("child", block->transform())->AddComponent<StepStarter>();
    Frames(1);
    Kill(block);
    EXPECT_EQ(StepStarter::started, 0);
    EXPECT_TRUE(engine::Log::Contains("cannot start"));
    Frames(3);
}

std::string WayName(const ::testing::TestParamInfo<How>& info) {
    static const char* const names[] = {"Immediate", "FrameEnd", "Delayed", "Clear"};
    return names[static_cast<int>(info.param)];
}
INSTANTIATE_TEST_SUITE_P(Ways, Destruction, ::testing::Values(How::Immediate, How::FrameEnd, How::Delayed, How::Clear),
                         WayName);

} // namespace
