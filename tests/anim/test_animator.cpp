/*
 * Drives the animator through the door of the fixture and checks which state it is in, how far the
 * leaf has turned and which events arrived. Time moves in frames of a sixtieth of a second, so
 * expected angles follow from the frame count: the leaf turns 180 degrees per second, or 3 per
 * frame. Parameters are set first and take effect when the animator next runs, by a frame or by an
 * explicit Update. The last test uses its own controller, read from an object template.
 */
#include "AnimFixture.h"

#include "engine/core/Time.h"

using namespace engine;

namespace {

class Animators : public AnimFixture {};

TEST_F(Animators, ATriggerMovesTheStateAndFiresItsClipEventOnce) {
    WriteDoor();
    Animator* a = MakeDoor();
    Frames(3);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    a->SetTrigger("Open");
    // Before the animator runs again, the next state is the one the trigger leads to.
    AnimatorStateInfo next = a->GetNextAnimatorStateInfo(0);
    EXPECT_EQ(next.name, "Open");
    EXPECT_FLOAT_EQ(next.length, 0.5f);
    Frames(1);
    AnimatorStateInfo now = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(now.name, "Open");
    EXPECT_TRUE(now.IsTag("Moving"));
    EXPECT_TRUE(now.IsName("Base Layer.Open"));
    // One frame of 1/60 s in a clip of 0.5 s is a normalized time of about 0.033.
    EXPECT_NEAR(now.normalizedTime, (1.0f / 60.0f) / 0.5f, 1e-4f);
    EXPECT_NEAR(LeafAngle(), 3.0f, 0.01f) << "180 degrees per second for one frame";
    EXPECT_EQ(a->GetNextAnimatorStateInfo(0).name, "Idle") << "where its exit time leads";

    // With the first frame this makes 21 frames, or 0.35 s: past the event at 0.1 and before the
    // end at 0.5.
    Frames(20);
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"OnOpened"}));
    Frames(40); // past the exit time: back to Idle, and the used trigger does not reopen it
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Idle");
    EXPECT_EQ(sink->calls.size(), 1u);
    EXPECT_NEAR(LeafAngle(), 0.0f, 1e-3f);
}

TEST_F(Animators, ConditionsParametersAndIds) {
    WriteDoor();
    Animator* a = MakeDoor();
    const int locked = Animator::StringToHash("Locked");
    EXPECT_EQ(locked, Animator::StringToHash("Locked")) << "one id per name";
    a->SetBool(locked, true);
    EXPECT_TRUE(a->GetBool("Locked"));
    a->SetTrigger("Open");
    Frames(5);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Idle") << "refused while locked, the trigger waits";
    // A transition whose conditions do not hold is not reported as the next state, even with its
    // trigger set.
    EXPECT_EQ(a->GetNextAnimatorStateInfo(0).name, "");
    // No new SetTrigger is needed: the one set while the door was locked is still pending and
    // fires as soon as the lock is off.
    a->SetBool("Locked", false);
    Frames(1);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Open");

    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 1.5f) << "parameter defaults";
    a->SetInteger("Count", 4);
    EXPECT_EQ(a->GetInteger(Animator::StringToHash("Count")), 4);
    // A wrong name or type is logged and the call has no other result to check; nothing is thrown.
    a->SetFloat("Nope", 1);
    EXPECT_TRUE(Log::Contains("no parameter \"Nope\""));
    a->SetBool("Speed", true);
    EXPECT_TRUE(Log::Contains("\"Speed\" is not of that type"));
    a->SetTrigger("Open");
    a->ResetTrigger("Open");
    // The door is still open from before. Forty frames are about 0.67 s, enough to finish the 0.5
    // s clip and return to Idle, where a surviving trigger would have opened it again.
    Frames(40);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Idle") << "a reset trigger fires nothing";
}

TEST_F(Animators, UpdateByZeroAppliesWithoutAdvancing) {
    WriteDoor();
    Animator* a = MakeDoor();
    // The start is given as a fraction of the clip: 0.5 of half a second is 0.25 s, which at 180
    // degrees per second is 45 degrees.
    a->Play("Open", 0, 0.5f);
    a->Update(0.0f);
    EXPECT_NEAR(LeafAngle(), 45.0f, 0.01f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    // A second update by zero must change nothing, so the time is compared once more.
    a->Update(0.0f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    EXPECT_TRUE(sink->calls.empty()) << "its event lies before the start";
    a->Play("Missing");
    EXPECT_TRUE(Log::Contains("no state \"Missing\""));
}

TEST_F(Animators, DisabledAnimatorsFreezeAndDeactivationRestarts) {
    WriteDoor();
    Animator* a = MakeDoor();
    a->SetTrigger("Open");
    Frames(6);
    const float angle = LeafAngle();
    // Disabling keeps both the pose and the state, whereas switching the whole object off and on
    // returns the animator to its default state at once, before another frame runs.
    a->SetEnabled(false);
    Frames(10);
    EXPECT_FLOAT_EQ(LeafAngle(), angle);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Open");
    a->SetEnabled(true);
    door->SetActive(false);
    door->SetActive(true);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Idle");
}

TEST_F(Animators, CrossFadesBlendTwoStates) {
    WriteDoor(0.2f);
    Animator* a = MakeDoor();
    Frames(1);
    a->SetTrigger("Open");
    Frames(6); // a tenth of a second: halfway through the fade
    // During a fade the state being left still counts as the current one, and the target is
    // reported as the next.
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Idle");
    EXPECT_EQ(a->GetNextAnimatorStateInfo(0).name, "Open");
    // The door alone would be at 18 degrees; half of it blends in.
    EXPECT_NEAR(LeafAngle(), 9.0f, 0.2f);
    // Thirteen frames in all are about 0.217 s, just past the fade of 0.2 s.
    Frames(7);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Open");
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"OnOpened"})) << "the target's events run during the fade";
}

TEST_F(Animators, ControllersComeFromTemplatesAndBadEntriesAreLeftOut) {
    Write("Resources/Props/Lamp.json", R"({"name": "Lamp", "components": [
        {"type": "Animator", "speed": 2, "controller": {
            "parameters": [{"name": "On", "type": "Bool"}],
            "states": [{"name": "Dark"}, {"name": "Lit"}],
            "transitions": [{"from": "Dark", "to": "Lit", "conditions": [{"parameter": "On", "mode": "If"}]},
                            {"from": "Dark", "to": "Nowhere", "conditions": [{"parameter": "On", "mode": "If"}]},
                            {"from": "Lit", "to": "Dark", "conditions": [{"parameter": "Off", "mode": "If"}]},
                            {"from": "Lit", "to": "Dark"}]}}]})");
    GameObject* lamp = Resources::Load("Props/Lamp");
    ASSERT_NE(lamp, nullptr);
    auto* a = lamp->GetComponent<Animator>();
    ASSERT_NE(a->runtimeAnimatorController(), nullptr);
    EXPECT_FLOAT_EQ(a->speed, 2.0f);
    // Of the four transitions only the first survives. The others name an unknown state, name an
    // unknown parameter, or have neither a condition nor an exit time, and each leaves its own
    // message.
    EXPECT_EQ(a->runtimeAnimatorController()->transitions.size(), 1u);
    EXPECT_TRUE(Log::Contains("names a state that does not exist"));
    EXPECT_TRUE(Log::Contains("no parameter \"Off\""));
    EXPECT_TRUE(Log::Contains("has no condition and no exit time"));
    a->SetBool("On", true);
    // An update by zero still evaluates transitions, and this one has no duration, so Lit is
    // current straight away.
    a->Update(0.0f);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Lit");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 1.0f) << "a state without a clip lasts a second";
}

} // namespace
