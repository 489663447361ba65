/*
 * Drives coroutine tasks frame by frame and checks when each piece of their code runs. A task runs
 * inside the call that creates it up to its first wait; after that, Frames(n) advances the clock
 * and resumes whatever is due. The tests observe this through a log of "name@frame" entries,
 * counters and flags that the coroutines hold by reference, so those locals must outlive any
 * resumption.
 */
#include "CoreFixture.h"

#include "engine/core/Task.h"

#include <stdexcept>
#include <string>
#include <vector>

using engine::NextFrame;
using engine::Task;
using engine::Time;
using engine::WaitForSeconds;
using engine::WaitWhile;

namespace {

class Tasks : public CoreFixture {
protected:
    // Tasks are cleared before the base tears down, because a waiting one may still hold
    // references to locals of a test body that has ended. The engine:: prefix is needed since the
    // fixture's own name hides engine::Tasks here.
    void TearDown() override {
        engine::Tasks::Clear();
        CoreFixture::TearDown();
    }
};

std::string At(const char* what) { return std::string(what) + "@" + std::to_string(Time::frameCount()); }

// busy is taken by reference so that the test can flip it while the coroutine is suspended.
Task<bool> Child(std::vector<std::string>& log, const bool& busy, bool result) {
    log.push_back(At("child"));
    co_await WaitWhile([&busy] { return busy; });
    log.push_back(At("child-done"));
    co_return result;
}

Task<> Parent(std::vector<std::string>& log, const bool& busy) {
    log.push_back(At("parent"));
    const bool a = co_await Child(log, busy, true);
    co_await NextFrame();
    const bool b = co_await Child(log, busy, false);
    log.push_back(At(a && !b ? "parent-done" : "wrong"));
}

// Trace: busy holds through frame 3, and the first child ends in frame 4. NextFrame moves the
// parent to frame 5, where the second child starts. Its flag is already false, but the wait is
// first tested in frame 6, where child and parent both finish.
TEST_F(Tasks, RunAtOnceAwaitChildrenAndTestTheirFlagOncePerFrame) {
    std::vector<std::string> log;
    bool busy = true;
    Task<> t = Parent(log, busy);
    EXPECT_EQ(log, (std::vector<std::string>{"parent@0", "child@0"})) << "runs within the call up to its first wait";
    Frames(3);
    EXPECT_FALSE(t.IsDone());
    busy = false;
    Frames(1);
    EXPECT_EQ(log.back(), "child-done@4");
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"parent@0", "child@0", "child-done@4", "child@5", "child-done@6",
                                             "parent-done@6"}))
        << "a wait begun in a frame is first tested in the next";
    EXPECT_TRUE(t.IsDone());
    EXPECT_EQ(engine::Tasks::Pending(), 0u);
}

Task<bool> Sleep(double seconds, int& ended) {
    co_await WaitForSeconds(seconds);
    ++ended;
    co_return true;
}

TEST_F(Tasks, SeveralRunAtOnceForgottenOnesRunOnAndGameTimeStandsStillAtScaleZero) {
    int ended = 0;
    Task<bool> kept = Sleep(0.5, ended);
    // The returned handle dies at the end of this statement, so the coroutine must live on without
    // it.
    Sleep(0.25, ended); // fire-and-forget
    Sleep(1.0, ended);
    EXPECT_EQ(engine::Tasks::Pending(), 3u);
    // At 1/60 s a frame, 16 frames make about 0.267 s and pass only the 0.25 s sleep. The later 15
    // bring game time to 0.517 s, and the last 30 to 1.017 s.
    Frames(16);
    EXPECT_EQ(ended, 1);
    Time::SetTimeScale(0.0f);
    Frames(60);
    EXPECT_EQ(ended, 1) << "no game time passed";
    Time::SetTimeScale(1.0f);
    Frames(15);
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(kept.IsDone());
    EXPECT_TRUE(kept.Result());
    Frames(30);
    EXPECT_EQ(ended, 3);
}

Task<bool> Thrower(bool& busy) {
    co_await WaitWhile([&busy] { return busy; });
    throw std::runtime_error("service broke");
}

Task<bool> Catcher(bool& busy, std::string& caught) {
    try {
        // The co_await must be inside the try: the child's exception is rethrown at this point
        // when the parent resumes.
        co_return co_await Thrower(busy);
    } catch (const std::exception& e) {
        caught = e.what();
    }
    co_return false;
}

TEST_F(Tasks, AnExceptionEndsTheTaskAndReachesItsAwaiterOrTheLogWhenNobodyLooks) {
    bool busy = true;
    std::string caught;
    Task<bool> t = Catcher(busy, caught);
    Thrower(busy); // nobody awaits this one
    busy = false;
    Frames(1);
    EXPECT_EQ(caught, "service broke");
    EXPECT_TRUE(t.IsDone());
    EXPECT_FALSE(t.Result());
    // Both Thrower tasks threw the same text; the one awaited by Catcher must not be logged as
    // well.
    EXPECT_EQ(engine::Log::Count("service broke", engine::Log::Level::Exception), 1) << "only the unobserved one";

    // A condition that throws ends its task the same way.
    Task<> failing = [](std::string& out) -> Task<> {
        try {
            // The condition is first run in the next frame, outside this function's own call, so
            // its exception has to be carried back to this co_await.
            co_await WaitWhile([]() -> bool { throw std::runtime_error("condition broke"); });
        } catch (const std::exception& e) {
            out = e.what();
        }
    }(caught);
    Frames(1);
    EXPECT_EQ(caught, "condition broke");
}

TEST_F(Tasks, ClearingTheWorldDropsWaitingChainsWithoutRunningThem) {
    std::vector<std::string> log;
    bool busy = true;
    int ended = 0;
    Task<> t = Parent(log, busy);
    Sleep(5.0, ended);
    Frames(1);
    // Parent and the child it awaits count as one pending entry; the sleeper is the other.
    EXPECT_EQ(engine::Tasks::Pending(), 2u);
    engine::World::Get().Clear(); // the clock goes back to frame 0
    busy = false;
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"parent@0", "child@0"}));
    EXPECT_FALSE(t.IsDone()) << "dropped, never finished";
    EXPECT_EQ(engine::Tasks::Pending(), 0u);
    // 400 frames are about 6.7 s, well beyond the 5 s sleep, so a surviving sleeper would have
    // woken.
    Frames(400);
    EXPECT_EQ(ended, 0);
}

} // namespace
