/*
 * Checks how coroutines owned by a component wait, nest, fail and end with their owner. Walker
 * writes the frame number after each wait, so a test can tell exactly when a step resumed. Frames
 * drives the waits, while the returned handle tells whether the coroutine is still alive.
 */
#include "CoreFixture.h"
#include "Probe.h"

#include "engine/core/Coroutine.h"

using engine::Coroutine;
using engine::GameObject;

namespace {

class Walker : public engine::Component {
    ENGINE_CLASS(Walker, engine::Component)

public:
    std::vector<std::string> log;
    bool flag = false;

    // Suspends once, so a caller that awaits it resumes a frame later.
    Coroutine Child() {
        log.push_back("child-begin");
        co_await engine::NextFrame();
        log.push_back("child-end");
    }
    // Passes through each kind of wait in turn: a frame, a time, a condition and a nested
    // coroutine. The numbers in the log depend on this order.
    Coroutine Walk() {
        log.push_back("begin@" + std::to_string(engine::Time::frameCount()));
        co_await engine::NextFrame();
        log.push_back("frame@" + std::to_string(engine::Time::frameCount()));
        co_await engine::WaitForSeconds(0.5);
        log.push_back("seconds@" + std::to_string(engine::Time::frameCount()));
        // The condition reads flag through this, so it sees a change made by the test between
        // frames.
        co_await engine::WaitUntil([this] { return flag; });
        log.push_back("until@" + std::to_string(engine::Time::frameCount()));
        co_await Child();
        log.push_back("after-child@" + std::to_string(engine::Time::frameCount()));
    }
    Coroutine Thrower() {
        co_await engine::NextFrame();
        throw std::runtime_error("step failed");
    }
    static void Reflect(engine::ClassBuilder<engine::Component>& b) { b.Method("Walk", &Walker::Walk); }
};
ENGINE_REGISTER(Walker);

class Coroutines : public CoreFixture {};

TEST_F(Coroutines, WaitsForFramesSecondsConditionsAndNestedSteps) {
    auto* w = GameObject::Create("w")->AddComponent<Walker>();
    auto handle = w->StartCoroutine(w->Walk());
    ASSERT_EQ(w->log, (std::vector<std::string>{"begin@0"})); // runs at once until its first wait
    Frames(1);
    EXPECT_EQ(w->log.back(), "frame@1");
    Frames(30); // 0.5 s after frame 1
    EXPECT_EQ(w->log.back(), "seconds@31");
    Frames(5);
    EXPECT_EQ(w->log.back(), "seconds@31");
    w->flag = true;
    Frames(1);
    // Frame 37 sees the flag, and Walk goes straight on into Child in that same frame.
    EXPECT_EQ(w->log.back(), "child-begin");
    EXPECT_TRUE(handle.IsRunning());
    Frames(1);
    // Child ends in frame 38 and Walk resumes without losing another frame.
    EXPECT_EQ(w->log.back(), "after-child@38");
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(Coroutines, DeactivationStopsStepsAndTheyDoNotResume) {
    auto* w = GameObject::Create("w")->AddComponent<Walker>();
    auto handle = w->StartCoroutine(w->Walk());
    w->gameObject()->SetActive(false);
    w->gameObject()->SetActive(true);
    // 40 frames would be enough for the frame wait and the 0.5 s wait, so a log still holding just
    // the "begin" entry proves the coroutine was ended, not paused.
    Frames(40);
    EXPECT_EQ(w->log.size(), 1u);
    EXPECT_FALSE(handle.IsRunning());
    // Starting on an inactive object is refused and logged.
    w->gameObject()->SetActive(false);
    EXPECT_FALSE(w->StartCoroutine(w->Walk()));
    EXPECT_TRUE(engine::Log::Contains("cannot start"));
}

TEST_F(Coroutines, DestroyingTheOwnerEndsItsStepsSafely) {
    auto* w = GameObject::Create("w")->AddComponent<Walker>();
    w->StartCoroutine(w->Walk());
    engine::Object::Destroy(w->gameObject());
    Frames(3);
    EXPECT_EQ(engine::World::Get().objectCount(), 0u);
}

TEST_F(Coroutines, AnExceptionInAStepIsLoggedAndEndsIt) {
    auto* w = GameObject::Create("w")->AddComponent<Walker>();
    auto handle = w->StartCoroutine(w->Thrower());
    // The throw happens inside a frame; the exception must end up in the log and not leave Frames.
    Frames(2);
    EXPECT_TRUE(engine::Log::Contains("step failed", engine::Log::Level::Exception));
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(Coroutines, StartedByName) {
    auto* w = GameObject::Create("w")->AddComponent<Walker>();
    // The name is found through the method that Walker::Reflect registers.
    w->StartCoroutine("Walk");
    Frames(1);
    EXPECT_EQ(w->log.back(), "frame@1");
}

} // namespace
