/*
 * Drives the input state with injected events and checks what game code would read in each frame.
 * Injected events wait until the next world frame, which turns them into touch phases, button
 * edges and key edges. Events that would hide one another within a frame are spread over later
 * frames. The state is static, so the fixture resets it around each test.
 */
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Get().Clear();
        Input::Reset();
        Log::Clear();
    }
    void TearDown() override { Input::Reset(); }
    // Input changes become visible only through this step, so each check follows the frame that
    // took in its events.
    static void Frame() { World::Get().Frame(1.0 / 60.0); }
};

} // namespace

TEST_F(InputTest, TouchPhasesFollowAnInjectedSequence) {
    Input::InjectTouchDown(3, {100, 50});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // The argument is an index into the current touches, not a finger number: finger 3 is at index
    // 0.
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 3);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vector2(100, 50));
    Frame();
    // A finger that is held with no new event stays in the list as Stationary.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::InjectTouchMove(3, {110, 40});
    Input::InjectTouchMove(3, {120, 45});
    Frame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    // Both moves fold into one frame: from (100, 50) to (120, 45) the delta is (20, -5). The raw
    // position keeps the point where the finger went down.
    EXPECT_EQ(t.deltaPosition, Vector2(20, -5));
    EXPECT_EQ(t.rawPosition, Vector2(100, 50));
    Input::InjectTouchUp(3, {121, 45});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(121, 45));
    Frame();
    // An ended touch is listed for exactly one frame, then dropped.
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, QuickTapsAndSeveralFingersAreNotLost) {
    // Down and up between two frames: began in one, ended in the next.
    Input::InjectTouchDown(1, {10, 10});
    // This release is held back a frame, because a touch has one phase per frame and Began must be
    // seen first.
    Input::InjectTouchUp(1, {10, 10});
    Input::InjectTouchDown(2, {50, 50});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    Input::InjectTouchCancel(2);
    Frame();
    // Finger 1 shows its delayed end in the same frame as finger 2 shows its cancel; both are
    // still listed.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    // Out of range: a logged error and a cancelled touch, never a crash.
    Log::SetEcho(false);
    Touch none = Input::GetTouch(5);
    Log::SetEcho(true);
    EXPECT_EQ(none.phase, TouchPhase::Canceled);
    // Turning the echo off only silences the output; the entry is still recorded and can be
    // searched.
    EXPECT_TRUE(Log::Contains("GetTouch(5)"));
}

TEST_F(InputTest, TheMouseIsFingerZeroAndHasButtonEdges) {
    Input::InjectMouseMove({5, 5});
    Frame();
    EXPECT_EQ(Input::touchCount(), 0); // hovering is not touching
    EXPECT_EQ(Input::mousePosition(), Vector3(5, 5, 0));
    Input::InjectMouseButton(0, true, {30, 40});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::InjectMouseMove({35, 40});
    Frame();
    // The down edge lasts one frame, though the button is still held.
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    Input::InjectMouseButton(0, false, {35, 40});
    Input::InjectMouseButton(1, true, {35, 40}); // the right button is no finger
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, KeysGoDownOnceAndAQuickPressShowsBothEdges) {
    Input::InjectKey(KeyCode::Escape, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    Input::InjectKey(KeyCode::Escape, true); // a repeat
    Frame();
    // The key was already down, so the repeat makes no new edge.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    // Three changes arrive before one frame. Each gets a frame of its own, so the checks below see
    // up, down, up in three successive frames.
    Input::InjectKey(KeyCode::Escape, false);
    Input::InjectKey(KeyCode::Escape, true);
    Input::InjectKey(KeyCode::Escape, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    // A code outside the known keys reads as not pressed.
    EXPECT_FALSE(Input::GetKeyDown(static_cast<KeyCode>(9999)));
}

namespace {

// Reads input in Update, as game code does.
class BackReader : public Component {
    ENGINE_CLASS(BackReader, Component)
public:
    int backs = 0;
    std::vector<TouchPhase> phases;
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Escape)) ++backs;
        // Adds one entry per touch per frame, so with a single finger the list is its phase
        // history.
        for (const Touch& t : Input::touches()) phases.push_back(t.phase);
    }
};
ENGINE_REGISTER(BackReader);

} // namespace

TEST_F(InputTest, ComponentsSeeTheFrameStateInUpdate) {
    auto* reader = GameObject::Create("Reader")->AddComponent<BackReader>();
    Frame();
    Input::InjectKey(KeyCode::Escape, true);
    Input::InjectTouchDown(1, {1, 1});
    Frame();
    Frame();
    Input::InjectTouchUp(1, {1, 1});
    Frame();
    // Escape stays down for three frames but is counted once. The phases line up with the same
    // three frames, which shows that input is brought up to date before Update runs; the first
    // frame had no touch and added nothing.
    EXPECT_EQ(reader->backs, 1);
    EXPECT_EQ(reader->phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Ended}));
}
