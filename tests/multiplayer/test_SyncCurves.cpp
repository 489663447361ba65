// Curve approximators and the components over them, as timelines at the race's 0.03 s physics step.

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/PhotonView.h"
#include "game/multiplayer/FloatSrvApproxim.h"
#include "game/multiplayer/PosInterp.h"
#include "game/multiplayer/RotationSrvApproxim.h"
#include "game/multiplayer/SyncTransform.h"
#include "game/multiplayer/SyncY.h"
#include "game/multiplayer/Vector3SrvApproxim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using engine::AnimationCurve;
using engine::GameObject;
using engine::NetMessageInfo;
using engine::NetStream;
using engine::Quaternion;
using engine::Value;
using engine::ValueList;
using engine::Vector3;

namespace {

// Timelines below are written in multiples of this step, so changing it shifts the expected times
// and the number of steps spent in a hold.
constexpr float kStep = 0.03f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A height approximator over a sample the test sets, on a copy (playback runs).
struct FloatCopy {
    // The approximator fetches its sample through the lambda, so Key fills this field before it
    // calls AddToStack. The lambda and yCurve hold addresses inside this struct, so it has to stay
    // where it was built.
    SyncData::SyncFloat next;
    AnimationCurve curve;
    FloatSrvApproxim approx{[this] { return next; }, 0};
    FloatCopy() { approx.yCurve = &curve; }
    void Key(float value, float stamp) {
        next = SyncData::SyncFloat(value, stamp);
        approx.AddToStack();
    }
    // The false selects the copy's side, on which time is played back along the curve.
    void Step() { approx.Update(false, kStep); }
};

struct RotationCopy {
    SyncData::SyncAngle next;
    // One curve per axis, holding Euler angles in degrees. They may run past 360 so that a turn
    // across zero stays short.
    AnimationCurve x, y, z;
    RotationSrvApproxim approx{[this] { return next; }, 0};
    RotationCopy() {
        approx.xCurve = &x;
        approx.yCurve = &y;
        approx.zCurve = &z;
    }
    void Key(Quaternion angle, float stamp) {
        next = SyncData::SyncAngle(angle, stamp);
        approx.AddToStack();
    }
};

struct PositionCopy {
    SyncData::SyncMovement next;
    AnimationCurve x, y, z;
    Vector3SrvApproxim approx{[this] { return next; }, 0};
    PositionCopy() {
        approx.xCurve = &x;
        approx.yCurve = &y;
        approx.zCurve = &z;
    }
    void Key(Vector3 pos, float stamp) {
        next = SyncData::SyncMovement(pos, stamp);
        approx.AddToStack();
    }
};

// A live scene with the race's physics step; objects are made from templates so their settings are
// in place before they wake.
class SyncComponents : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Get().Clear();
        engine::Time::Reset();
        // The fixed step equals the frame length, so one Frame() carries one step: three of them
        // raise a throttle's count by 3 and the owner's clock by 0.09 s.
        engine::Time::SetFixedDeltaTime(kStep);
        // Several tests provoke log lines on purpose, so the echo is off while they run and
        // TearDown turns it on again. The lines are still recorded for Log::Contains.
        engine::Log::SetEcho(false);
        engine::Log::Clear();
    }
    void TearDown() override {
        engine::World::Get().Clear();
        engine::Time::Reset();
        engine::Log::SetEcho(true);
    }
    static void Frame() { engine::World::Get().Frame(kStep); }

    // A template carrying the component, with the given send period.
    template <class C> static GameObject* Template(int period, bool networked) {
        GameObject* t = GameObject::CreateTemplate("Synced");
        // An object without a view counts as this client's own, which is how the tests below get
        // an owner. With a view, RemoteCopy can hand it to player 2.
        if (networked) t->AddComponent<engine::PhotonView>();
        t->AddComponent<C>()->initUpdPeriod = period;
        return t;
    }
    // A networked copy owned by another player, as the room service builds it (here with no client).
    static GameObject* RemoteCopy(GameObject* original, Vector3 pos, Quaternion rot = {}) {
        return engine::Instantiate(original, pos, rot, nullptr, [](GameObject* go) {
            go->GetComponent<engine::PhotonView>()->SetInstantiation({.viewId = 1001, .owner = 2});
        });
    }
    template <class C> static void Receive(C* c, ValueList values, double timestamp = 0) {
        NetStream stream = NetStream::ForReading(std::move(values));
        c->OnPhotonSerializeView(stream, NetMessageInfo{.sender = 2, .viewId = 1001, .timestamp = timestamp});
    }
    // Plays the network asking the owner for data. The answer is the lone flag false when nothing
    // is due, or the flag true followed by the sample.
    template <class C> static ValueList Request(C* c) {
        NetStream stream = NetStream::ForWriting();
        c->OnPhotonSerializeView(stream, NetMessageInfo{.sender = 1, .viewId = 1001});
        return stream.TakeValues();
    }
};

} // namespace

TEST(VarSrvApproxim, HoldsAtTheNewestKeyThenJumpsToADelayBehindAndFollowsInRealTime) {
    FloatCopy c;
    // The curve time is still 0 here, so playback is 10 s behind the key. That is what forces the
    // jump in the first step below.
    c.Key(1.0f, 10.0f);
    EXPECT_EQ(c.approx.curveCurrentTime, 0.0f) << "a first key restarts from the old newest time";
    // Far behind: the first step jumps to 0.1 s behind the key, then playback catches up and waits there.
    for (float expected : {9.9f, 9.93f, 9.96f, 9.99f, 10.0f}) {
        // From 9.9 the steps add 0.03 s each. The fifth would reach 10.02 and is held at the key's
        // 10.0.
        c.Step();
        EXPECT_NEAR(c.approx.curveCurrentTime, expected, 1e-4f);
    }
    EXPECT_EQ(c.approx.delayBeforeInterp, 0.0f);
    EXPECT_FLOAT_EQ(c.approx.Variable().value, 1.0f);

    // Waiting at 10.0, a key at 10.5 arrives: the 0.1 s hold runs out, the lag of 0.5 - dt is above 0.2, so
    // playback jumps to 10.4, advances in real time, reaches 10.5 about 0.1 s later and waits there.
    c.Key(2.0f, 10.5f);
    // The first three steps use up 0.09 s of the 0.1 s hold, so time stands still. The fourth ends
    // the hold and jumps to 10.5 - 0.1 = 10.4. Three more steps reach 10.49, and the next would
    // pass the key and stops at 10.5.
    const std::vector<float> timeline = {10.0f, 10.0f, 10.0f, 10.4f, 10.43f, 10.46f, 10.49f,
                                         10.5f, 10.5f, 10.5f, 10.5f, 10.5f,  10.5f};
    // Carried from step to step to prove that neither the hold nor the jump makes the value go
    // back. The small tolerance in the check is for float rounding.
    float previous = c.approx.Variable().value;
    for (size_t i = 0; i < timeline.size(); ++i) {
        c.Step();
        EXPECT_NEAR(c.approx.curveCurrentTime, timeline[i], 1e-4f) << "step " << i + 1;
        EXPECT_LE(c.approx.curveCurrentTime, c.approx.curveTime) << "never past the newest key";
        EXPECT_GE(c.approx.Variable().value, previous - 1e-5f) << "the value follows the curve forward";
        previous = c.approx.Variable().value;
    }
    // An exact comparison works here because playback is set to the key's own time at the end and
    // is not left at a sum of steps.
    EXPECT_EQ(c.approx.curveCurrentTime, 10.5f);
    EXPECT_FLOAT_EQ(c.approx.Variable().value, 2.0f);
}

TEST(VarSrvApproxim, ResetSyncRestartsADelayBehindWithoutAHold) {
    FloatCopy c;
    c.Key(0.0f, 4.0f);
    c.Key(3.0f, 5.0f);
    while (c.approx.curveCurrentTime < 5.0f) c.Step();
    ASSERT_EQ(c.approx.delayBeforeInterp, 0.0f) << "waiting at the newest key";

    // Goes back to 5.0 - 0.1 = 4.9 and moves on with the very next step. A new key that arrives
    // while playback waits would instead cost three steps of standing still.
    c.approx.ResetSync();
    EXPECT_FLOAT_EQ(c.approx.curveCurrentTime, 4.9f);
    for (float expected : {4.93f, 4.96f, 4.99f, 5.0f}) {
        c.Step();
        EXPECT_NEAR(c.approx.curveCurrentTime, expected, 1e-4f);
    }
}

TEST(VarSrvApproxim, KeysPastTheLimitDropTheOldestAndTheNewestFollowsTheSegmentBeforeIt) {
    FloatCopy f;
    // Squares give every segment another slope, so the tangent check can tell which segment was
    // used: from 20 to 21 the slope is 41, while from 19 to 20 it is 39.
    for (int i = 1; i <= 21; ++i) f.Key(static_cast<float>(i * i), static_cast<float>(i));
    ASSERT_EQ(f.curve.length(), FloatSrvApproxim::kMaxKeys);
    EXPECT_EQ(f.curve[0].time, 2.0f) << "the 21st key removed the oldest";
    EXPECT_EQ(f.curve.keys().back().time, 21.0f);
    // Weight 1: the newest key's tangents take the slope from the key before it (441 - 400 over 1 s).
    EXPECT_FLOAT_EQ(f.curve.keys().back().inTangent, 41.0f);
    EXPECT_FLOAT_EQ(f.curve.keys().back().outTangent, 41.0f);

    PositionCopy p;
    RotationCopy r;
    // The stamps are half a second apart, so the first key lies at 0.5 and the second at 1.0. The
    // 201st key at 100.5 pushes out the first, which is why the curves then start at 1.0.
    for (int i = 1; i <= 200; ++i) {
        p.Key({static_cast<float>(i), 2.0f * i, -1.0f * i}, i * 0.5f);
        r.Key(Quaternion::Euler(0, static_cast<float>(i % 90), 0), i * 0.5f);
    }
    for (const AnimationCurve* curve : {&p.x, &p.y, &p.z, &r.x, &r.y, &r.z})
        EXPECT_EQ(curve->length(), 200) << "200 keys are kept";
    p.Key({201, 402, -201}, 100.5f);
    r.Key(Quaternion::Euler(0, 21, 0), 100.5f);
    for (const AnimationCurve* curve : {&p.x, &p.y, &p.z, &r.x, &r.y, &r.z}) {
        ASSERT_EQ(curve->length(), 200) << "the 201st key removed the oldest";
        EXPECT_EQ((*curve)[0].time, 1.0f);
        EXPECT_EQ(curve->keys().back().time, 100.5f);
    }
    EXPECT_FLOAT_EQ(p.y.keys().back().value, 402.0f);
}

TEST(VarSrvApproxim, ADuplicateStampAddsNoKeyButStillMovesTheNewestTime) {
    FloatCopy f;
    f.Key(5.0f, 1.0f);
    f.Key(6.0f, 2.0f);
    // Repeats the stamp of the first key with another value. The curve refuses the 9, yet the
    // newest time is set from the sample in any case and so goes back from 2.0 to 1.0.
    f.Key(9.0f, 1.0f);
    ASSERT_EQ(f.curve.length(), 2);
    EXPECT_EQ(f.curve[0].value, 5.0f) << "the first key at that time is kept";
    EXPECT_EQ(f.approx.curveTime, 1.0f);

    PositionCopy p;
    p.Key({1, 2, 3}, 0.5f);
    p.Key({7, 8, 9}, 0.5f);
    for (const AnimationCurve* curve : {&p.x, &p.y, &p.z}) EXPECT_EQ(curve->length(), 1);
    EXPECT_EQ(p.x[0].value, 1.0f);
}

TEST(RotationSrvApproxim, ATurnAcrossZeroIsKeyedTheShortWayRound) {
    RotationCopy c;
    const Quaternion start = Quaternion::Euler(0, 359, 0);
    c.Key(start, 1.0f);
    while (c.approx.curveCurrentTime < 1.0f) c.approx.Update(false, kStep);
    // Read as plain numbers, 359 to 1 would be a turn of 358 degrees backwards. The key is stored
    // as 1 + 360 = 361, which leaves 2 degrees forwards.
    c.Key(Quaternion::Euler(0, 1, 0), 1.1f);
    ASSERT_EQ(c.y.length(), 2);
    EXPECT_NEAR(c.y[0].value, 359.0f, 1e-3f);
    EXPECT_NEAR(c.y[1].value, 361.0f, 1e-3f);

    // Playback turns the 2 degrees forward, never back the long way.
    float turned = 0;
    // Eight steps make 0.24 s, enough for the 0.1 s hold and the 0.1 s between the two keys, so
    // the turn is complete when the loop ends.
    for (int i = 0; i < 8; ++i) {
        c.approx.Update(false, kStep);
        // Measured from the starting rotation, the angle may grow to 2 degrees and must not
        // shrink. A turn the long way round would break the upper bound at once.
        const float angle = Quaternion::Angle(start, c.approx.Variable().angle);
        EXPECT_LE(angle, 2.01f);
        EXPECT_GE(angle, turned - 0.01f);
        turned = angle;
    }
    EXPECT_NEAR(turned, 2.0f, 0.01f);

    // The last key stands at 361, so 3 is stored as 363. After that, 358 is 5 degrees away as it
    // is and 355 degrees away as 718, so it is stored unchanged.
    c.Key(Quaternion::Euler(0, 3, 0), 1.2f);
    EXPECT_NEAR(c.y.keys().back().value, 363.0f, 1e-3f) << "on from the whole turn the curve has reached";
    c.Key(Quaternion::Euler(0, 358, 0), 1.3f);
    EXPECT_NEAR(c.y.keys().back().value, 358.0f, 1e-3f) << "and back down across zero";
    EXPECT_NEAR(c.x.keys().back().value, 0.0f, 1e-3f) << "an axis that does not turn stays put";

    struct Case {
        float value, start, end, expected;
    };
    // Whole turns are added or taken off until the value lies in the window: 1 becomes 361 in 179
    // to 539, which is 180 degrees either side of 359, and 359 becomes -1 in -179 to 181. A window
    // of no width, 10 to 10, gives the value back as it came.
    for (const Case& k : {Case{1, 179, 539, 361}, Case{359, -179, 181, -1}, Case{540, 0, 360, 180},
                          Case{-720, 0, 360, 0}, Case{5, 10, 10, 5}})
        EXPECT_NEAR(RotationSrvApproxim::normalise(k.value, k.start, k.end), k.expected, 1e-3f) << k.value;
}

TEST(SrvApproxims, DistancesAndSmoothingSteps) {
    FloatCopy f;
    // The stamps 0 and 9 differ on purpose: a distance compares the values and leaves the time
    // out.
    EXPECT_FLOAT_EQ(f.approx.Distance({2, 0}, {-1.5f, 9}), 3.5f);
    PositionCopy p;
    EXPECT_FLOAT_EQ(p.approx.Distance({{0, 3, 0}, 0}, {{4, 0, 0}, 1}), 5.0f);
    RotationCopy r;
    EXPECT_NEAR(r.approx.Distance({Quaternion::Euler(0, 10, 0), 0}, {Quaternion::Euler(0, 100, 0), 0}), 90.0f, 1e-2f);
    EXPECT_EQ(r.approx.Distance({Quaternion::Euler(0, 10, 0), 0}, {Quaternion::Euler(0, 10, 0), 0}), 0.0f);

    // One call moves by at most 0.5, in units for heights and positions and in degrees for
    // rotations. From 1.0 towards 3.0 that gives 1.5, while 1.2 is nearer than one such move and
    // is reached exactly.
    EXPECT_EQ(FloatSrvApproxim::LinearSmoth(1.0f, 3.0f), 1.5f);
    EXPECT_EQ(FloatSrvApproxim::LinearSmoth(1.0f, 1.2f), 1.2f) << "never past the target";
    EXPECT_EQ(Vector3SrvApproxim::LinearSmoth({0, 0, 0}, {0, 4, 0}), Vector3(0, 0.5f, 0));
    EXPECT_NEAR(
        Quaternion::Angle(RotationSrvApproxim::LinearSmoth(Quaternion::identity, Quaternion::Euler(0, 30, 0)), {}),
        0.5f, 1e-2f);
}

// The count behind the period rises with the physics steps and not with the requests. With a
// period of 3, the requests after steps 1 and 2 get false and the one after step 3 gets the height
// 2 + 3 = 5.
TEST_F(SyncComponents, TheOwnerSendsOnTheFirstRequestThenAfterThePeriod) {
    GameObject* owner = engine::Instantiate(Template<SyncY>(3, false), Vector3(0, 2, 0), Quaternion());
    SyncY* sync = owner->GetComponent<SyncY>();

    ValueList sent = Request(sync);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], Value(true));
    EXPECT_EQ(sent[1], Value(2.0f));
    EXPECT_EQ(sent[2], Value(0.0f));
    EXPECT_EQ(Request(sync), ValueList{Value(false)}) << "a second request with no step between";
    for (int step = 1; step <= 3; ++step) {
        owner->transform()->SetPosition({0, 2.0f + step, 0});
        Frame();
        const ValueList values = Request(sync);
        if (step < 3) {
            EXPECT_EQ(values, ValueList{Value(false)}) << "step " << step;
            continue;
        }
        ASSERT_EQ(values.size(), 3u);
        EXPECT_EQ(values[1], Value(5.0f));
        EXPECT_NEAR(*values[2].As<float>(), 3 * kStep, 1e-6f) << "stamped with the owner's running clock";
    }
    EXPECT_EQ(owner->transform()->position().y, 5.0f) << "the owner is not played back";
}

TEST_F(SyncComponents, TheRotationThrottleIsAskedOnlyWhenThePositionOneSaysNo) {
    GameObject* owner = engine::Instantiate(Template<SyncTransform>(3, false), Vector3(1, 2, 3), Quaternion());
    SyncTransform* sync = owner->GetComponent<SyncTransform>();

    EXPECT_EQ(Request(sync).size(), 5u);
    EXPECT_EQ(sync->posApproxim->currentUpdate, 0);
    // The 4 is the period of 3 plus one, a starting count high enough for a first request to be
    // answered. Sending sets a throttle's count back to 0.
    EXPECT_EQ(sync->angleApproxim->currentUpdate, 4) << "untouched while the position one sends";
    // The position's throttle says no now, so the rotation's is asked, and says yes.
    EXPECT_EQ(Request(sync).size(), 5u);
    EXPECT_EQ(sync->angleApproxim->currentUpdate, 0);
    EXPECT_EQ(Request(sync), ValueList{Value(false)});
    // Three frames raise both counts from 0 to 3, so both throttles are due. The position's says
    // yes first, the rotation's is not asked and keeps its 3.
    for (int i = 0; i < 3; ++i) Frame();
    const ValueList values = Request(sync);
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[1], Value(Vector3(1, 2, 3)));
    EXPECT_NEAR(*values[2].As<float>(), 3 * kStep, 1e-6f);
    EXPECT_EQ(sync->angleApproxim->currentUpdate, 3) << "the position one sent";
}

TEST_F(SyncComponents, ACopyStandsAtTheOriginUntilItsFirstSampleThenPlaysItBack) {
    GameObject* copy = RemoteCopy(Template<SyncTransform>(0, true), {5, 3, 1}, Quaternion::Euler(0, 90, 0));
    SyncTransform* sync = copy->GetComponent<SyncTransform>();
    // The copy was made at (5, 3, 1) with a quarter turn. With no keys on its curves the first
    // frame still writes a pose, zero and no rotation, over the one it was made with.
    Frame();
    EXPECT_EQ(copy->transform()->position(), Vector3(0, 0, 0));
    EXPECT_EQ(copy->transform()->localRotation(), Quaternion::identity);

    // Stamp 2.0 is far ahead of the copy's time of 0, so the next frame jumps to 1.9. That lies
    // before the single key, and the curve gives the key's value there, so the copy arrives in one
    // frame.
    Receive(sync, {Value(true), Value(Vector3(4, 1, 0)), Value(2.0f), Value(Quaternion::Euler(0, 30, 0)), Value(2.0f)});
    EXPECT_EQ(sync->debugPos, Vector3(4, 1, 0));
    Frame();
    EXPECT_EQ(copy->transform()->position(), Vector3(4, 1, 0));
    EXPECT_LT(Quaternion::Angle(copy->transform()->localRotation(), Quaternion::Euler(0, 30, 0)), 0.01f);

    // A height-only copy stands at height 0 and keeps its x and z.
    GameObject* lift = RemoteCopy(Template<SyncY>(0, true), {7, 3, 2});
    Frame();
    EXPECT_EQ(lift->transform()->position(), Vector3(7, 0, 2));
}

TEST_F(SyncComponents, DisableSyncLeavesTheCopysHeightAloneUntilEnableSync) {
    GameObject* copy = RemoteCopy(Template<SyncY>(0, true), {1, 0, 0});
    SyncY* sync = copy->GetComponent<SyncY>();
    Receive(sync, {Value(true), Value(4.0f), Value(1.0f)});
    Frame();
    EXPECT_FLOAT_EQ(copy->transform()->position().y, 4.0f);

    sync->DisableSync();
    // A height that no sample contains shows that playback has let go: a write by the component
    // would pull the copy away from 9.
    copy->transform()->SetPosition({1, 9, 0});
    Receive(sync, {Value(true), Value(6.0f), Value(1.5f)});
    // Twenty frames are 0.6 s, longer than playback would need to reach the sample at 1.5, so a
    // late write would show as well.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 9, 0));
    EXPECT_EQ(sync->yCurve.length(), 2) << "samples are still keyed";

    // Playback restarts at 1.5 - 0.1 = 1.4 with no hold, so the next frame evaluates the curve at
    // 1.43.
    sync->EnableSync();
    EXPECT_FLOAT_EQ(sync->yApproxim->curveCurrentTime, 1.4f) << "a full delay behind the newest sample";
    Frame();
    EXPECT_FLOAT_EQ(copy->transform()->position().y, sync->yCurve.Evaluate(1.43f));
}

TEST_F(SyncComponents, SamplesThatAreNotFiniteOrMisshapenAreDroppedWithALine) {
    GameObject* copy = RemoteCopy(Template<SyncTransform>(0, true), {});
    SyncTransform* sync = copy->GetComponent<SyncTransform>();
    const Value turn(Quaternion::Euler(0, 30, 0));
    // The next three samples have the right shape and one bad number each: in the position, in the
    // rotation, and in a stamp that is infinite. The remaining values are good.
    Receive(sync, {Value(true), Value(Vector3(kNaN, 1, 0)), Value(1.0f), turn, Value(1.0f)});
    Receive(sync, {Value(true), Value(Vector3(1, 1, 0)), Value(1.0f), Value(Quaternion(0, kNaN, 0, 1)), Value(1.0f)});
    Receive(sync, {Value(true), Value(Vector3(1, 1, 0)), Value(1.0f), turn, Value(INFINITY)});
    EXPECT_TRUE(engine::Log::Contains("SyncTransform: dropped a sample"));
    Receive(sync, {Value(true), Value(1.0f)});
    Receive(sync, {Value(int32_t{1})});
    EXPECT_TRUE(engine::Log::Contains("is not a position, a stamp, a rotation and a stamp"));
    EXPECT_TRUE(engine::Log::Contains("does not start with its flag"));
    // A lone false is the ordinary message for nothing to send. It must add no key either.
    Receive(sync, {Value(false)});
    for (int i = 0; i < 10; ++i) Frame();
    // A sample is taken whole or not at all. The first one had a usable rotation beside its bad
    // position, and the angle curve must still be empty.
    EXPECT_EQ(sync->xCurve.length(), 0);
    EXPECT_EQ(sync->xAngleCurve.length(), 0);
    EXPECT_EQ(copy->transform()->position(), Vector3(0, 0, 0));

    GameObject* lift = RemoteCopy(Template<SyncY>(0, true), {});
    Receive(lift->GetComponent<SyncY>(), {Value(true), Value(kNaN), Value(1.0f)});
    EXPECT_EQ(lift->GetComponent<SyncY>()->yCurve.length(), 0);
    EXPECT_TRUE(engine::Log::Contains("SyncY: dropped a sample"));

    // The owner does not send what the wire would refuse.
    GameObject* owner = engine::Instantiate(Template<SyncTransform>(0, false), Vector3(kNaN, 0, 0), Quaternion());
    // A first request is normally answered with a sample, so the false here comes from the
    // position that is not finite and not from the throttle.
    EXPECT_EQ(Request(owner->GetComponent<SyncTransform>()), ValueList{Value(false)});
    EXPECT_TRUE(engine::Log::Contains("is not at a finite place"));
}

namespace {

// The states every PosInterp row starts from (newest first once received): x = 10, 11, 12 at send
// times 1.0, 1.1, 1.2; the rotation turns from 0 to 90 degrees on the last span.
void ReceiveStates(PosInterp* p, const std::vector<std::pair<double, float>>& states) {
    // The states are handed over oldest first, as they would arrive, so the last one received is
    // the newest and ends up at index 0.
    for (const auto& [time, x] : states) {
        const Quaternion rot = Quaternion::Euler(0, x >= 12 ? 90.0f : 0.0f, 0);
        NetStream stream = NetStream::ForReading({Value(Vector3(x, 1, 0)), Value(rot)});
        p->OnPhotonSerializeView(stream, NetMessageInfo{.sender = 2, .viewId = 1001, .timestamp = time});
    }
}

} // namespace

TEST_F(SyncComponents, PosInterpShowsTheMomentBehindTheNetworkTime) {
    struct Row {
        const char* what;
        std::vector<std::pair<double, float>> states;
        double networkTime;
        float frameTime;
        float expectedX;
        float expectedY;    // the copy starts at the origin
        float expectedTurn; // degrees about y
    };
    // What is shown lies 0.15 s behind the network time. At 1.3 that is 1.15, half way between x
    // 11 and 12, so x is 11.5 and the turn 45 degrees. At 1.25 it is 1.1, exactly on a state.
    const std::vector<std::pair<double, float>> three = {{1.0, 10}, {1.1, 11}, {1.2, 12}};
    // When the shown moment is newer than all states, the position moves by a share of frame time
    // x 20: 0.01 s gives 0.2, so from the origin x becomes 2.4, and 0.1 s gives 2, cut to the
    // whole way. The rotation takes the newest state at once in both rows.
    const std::vector<Row> rows = {
        {"between the bracketing states", three, 1.3, 0.02f, 11.5f, 1, 45},
        {"on a state", three, 1.25, 0.02f, 11, 1, 0},
        {"older than every state: t clamped to the oldest", three, 1.0, 0.02f, 10, 1, 0},
        {"a span under 0.0001 shows the older state", {{2.0, 0}, {2.00005, 100}}, 2.15002, 0.02f, 0, 1, 0},
        {"newer than every state: caught up by frame time x 20", three, 1.5, 0.01f, 12 * 0.2f, 0.2f, 90},
        {"a long frame catches up at once", three, 1.5, 0.1f, 12, 1, 90},
        {"no state yet: stays where it is", {}, 1.5, 0.02f, 0, 0, 0},
    };
    for (const Row& row : rows) {
        // Each row gets a new object at the origin, because the catching-up rows depend on where
        // the object stood before the call.
        GameObject* object = GameObject::Create("snap");
        PosInterp* p = object->AddComponent<PosInterp>();
        ReceiveStates(p, row.states);
        // Called directly with the row's own times, so the result does not depend on the world
        // clock. The object has no view, which makes it this client's own, and its component is
        // switched off.
        p->Interpolate(row.networkTime, row.frameTime);
        EXPECT_NEAR(object->transform()->localPosition().x, row.expectedX, 1e-3f) << row.what;
        EXPECT_NEAR(object->transform()->localPosition().y, row.expectedY, 1e-3f) << row.what;
        EXPECT_NEAR(Quaternion::Angle(object->transform()->localRotation(), Quaternion::Euler(0, row.expectedTurn, 0)),
                    0.0f, 0.05f)
            << row.what;
        EXPECT_FALSE(p->enabled()) << "an object this client acts for does not play states back";
    }
}

TEST_F(SyncComponents, PosInterpKeepsTheNewestTwentyStates) {
    PosInterp* p = GameObject::Create("snap")->AddComponent<PosInterp>();
    // Twenty-one states with stamps 0.0 to 2.0 go into twenty places. State 0 drops out, so the
    // last place holds state 1 with x 1 and stamp 0.1.
    for (int i = 0; i < 21; ++i) ReceiveStates(p, {{i * 0.1, static_cast<float>(i)}});
    EXPECT_EQ(p->m_TimestampCount, PosInterp::kBufferSize);
    EXPECT_NEAR(p->m_BufferedState[0].timestamp, 2.0, 1e-9);
    EXPECT_NEAR(p->m_BufferedState[19].timestamp, 0.1, 1e-9) << "the oldest state fell off";
    EXPECT_EQ(p->m_BufferedState[19].pos, Vector3(1, 1, 0));

    // Two bad states follow, one with a position that is not a number and one with such a stamp.
    // Neither may enter the buffer, so the newest stamp stays at 2.0 although the first of them
    // claims 3.0.
    NetStream nan = NetStream::ForReading({Value(Vector3(kNaN, 0, 0)), Value(Quaternion())});
    p->OnPhotonSerializeView(nan, NetMessageInfo{.timestamp = 3.0});
    NetStream late = NetStream::ForReading({Value(Vector3(1, 0, 0)), Value(Quaternion())});
    p->OnPhotonSerializeView(late, NetMessageInfo{.timestamp = std::nan("")});
    EXPECT_NEAR(p->m_BufferedState[0].timestamp, 2.0, 1e-9);
    EXPECT_TRUE(engine::Log::Contains("PosInterp: dropped a state"));
}
