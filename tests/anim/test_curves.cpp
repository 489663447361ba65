/*
 * Checks curve evaluation, key editing, tangent smoothing and loading from JSON, then the
 * conversion between Euler angles and rotations. Expected values are worked out by hand from the
 * cubic between two keys, so a change in the formula shows up as a wrong number. Edits report
 * their outcome through returned indices or log messages, and the tests read both.
 */
#include "tests/core/CoreFixture.h"

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Quaternion.h"

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace engine;

namespace {

class Curves : public CoreFixture {};

struct EvalCase {
    const char* what;
    AnimationCurve curve;
    float time;
    float expected;
};

// Takes the curve by value, so the shared curves in the test keep their own wrap modes.
AnimationCurve Wrapped(AnimationCurve c, WrapMode pre, WrapMode post) {
    c.preWrapMode = pre;
    c.postWrapMode = post;
    return c;
}

TEST_F(Curves, EvaluateMatchesHandComputedValues) {
    // With flat tangents the value is 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    // Looping maps 1.25 and -0.75 to the same 0.25, while ping-pong maps 1.25 to 0.75, which gives
    // 0.84375.
    const AnimationCurve ease{Keyframe(0, 0), Keyframe(1, 1)};
    // The out tangent adds 2(t³ - 2t² + t): at 0.5 that is 0.25 on top of 0.5, and at 0.3 it is
    // 0.294 on top of 0.216.
    const AnimationCurve kick{Keyframe(0, 0, 0, 2), Keyframe(1, 1, 0, 0)};
    const float inf = std::numeric_limits<float>::infinity();
    Keyframe heavy(0, 0, 0, 0, 1.0f / 3.0f, 1.0f); // out handle reaching the far end
    // An in weight of 0 puts this handle on the key itself. Time along the curve is then 1 - (1 -
    // u)³, which reaches 0.5 at u of about 0.2063, and 3u² - 2u³ gives 0.1101 there.
    Keyframe light(1, 1, 0, 0, 0.0f, 1.0f / 3.0f);
    const EvalCase cases[] = {
        {"empty gives 0", AnimationCurve(), 3.0f, 0.0f},
        {"one key everywhere", AnimationCurve{Keyframe(2, 7)}, -5.0f, 7.0f},
        {"flat tangents ease: middle", ease, 0.5f, 0.5f},
        {"flat tangents ease: quarter", ease, 0.25f, 0.15625f},
        {"out tangent 2 lifts the start", kick, 0.5f, 0.75f},
        {"out tangent 2 at 0.3", kick, 0.3f, 0.51f},
        {"linear keys", AnimationCurve::Linear(0, 0, 2, 4), 1.5f, 3.0f},
        {"held before the first key", kick, -1.0f, 0.0f},
        {"held after the last key", kick, 9.0f, 1.0f},
        {"loop after the end", Wrapped(ease, WrapMode::Clamp, WrapMode::Loop), 1.25f, 0.15625f},
        {"loop before the start", Wrapped(ease, WrapMode::Loop, WrapMode::Clamp), -0.75f, 0.15625f},
        {"ping-pong comes back", Wrapped(ease, WrapMode::Clamp, WrapMode::PingPong), 1.25f, 0.84375f},
        {"an infinite tangent steps", AnimationCurve{Keyframe(0, 2, 0, inf), Keyframe(1, 5)}, 0.99f, 2.0f},
        {"default weights are plain Hermite",
         AnimationCurve{Keyframe(0, 0, 0, 2, 0, 1.0f / 3), Keyframe(1, 1, 0, 0, 1.0f / 3, 0)}, 0.3f, 0.51f},
        {"weighted handles bend the timing", AnimationCurve{heavy, light}, 0.5f, 0.1101184f},
    };
    for (const EvalCase& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 2e-5f) << c.what;
}

TEST_F(Curves, KeyEditsKeepTimesUniqueAndSorted) {
    AnimationCurve c{Keyframe(0, 0), Keyframe(2, 2)};
    // AddKey returns the index where the key landed in time order, or -1 when its time is already
    // taken.
    EXPECT_EQ(c.AddKey(Keyframe(1, 5)), 1);
    EXPECT_EQ(c.AddKey(Keyframe(1, 9)), -1) << "a second key at the same time is refused";
    EXPECT_EQ(c.AddKey(1.0f, 9.0f), -1);
    EXPECT_FLOAT_EQ(c[1].value, 5.0f) << "and the first kept";
    EXPECT_EQ(c.AddKey(Keyframe(-1, 3)), 0);
    EXPECT_EQ(c.length(), 4);

    c.RemoveKey(0); // the oldest
    EXPECT_FLOAT_EQ(c[0].time, 0.0f);
    // Moving a key onto another key's time keeps its own time; elsewhere it is re-sorted.
    EXPECT_EQ(c.MoveKey(0, Keyframe(2, 8)), 0);
    EXPECT_FLOAT_EQ(c[0].value, 8.0f);
    // Time 3 is free, so the key moves there, and the returned index is its new place at the end.
    EXPECT_EQ(c.MoveKey(0, Keyframe(3, 8)), 2);
    EXPECT_FLOAT_EQ(c.keys().back().time, 3.0f);

    // Removing a key that does not exist is logged and changes nothing, whereas reading one
    // throws.
    c.RemoveKey(7);
    EXPECT_TRUE(Log::Contains("RemoveKey: no key 7"));
    EXPECT_EQ(c.length(), 3);
    EXPECT_THROW((void)c[3], std::out_of_range);
    EXPECT_EQ(AnimationCurve({Keyframe(1, 1), Keyframe(1, 2), Keyframe(0, 0)}).length(), 2) << "built with a duplicate";
}

TEST_F(Curves, SmoothTangentsBlendTheNeighbourSlopes) {
    // Slopes: 2 into the middle key, 0.5 out of it.
    AnimationCurve c{Keyframe(0, 0), Keyframe(1, 2), Keyframe(3, 3)};
    // The slope is ((1 + w) · 2 + (1 - w) · 0.5) / 2. A weight of 0 gives the mean 1.25, 1 and -1
    // pick one side, and 0.5 gives 1.5 + 0.125 = 1.625.
    struct {
        float weight, slope;
    } inner[] = {{0.0f, 1.25f}, {1.0f, 2.0f}, {-1.0f, 0.5f}, {0.5f, 1.625f}};
    for (auto [weight, slope] : inner) {
        c.SmoothTangents(1, weight);
        EXPECT_FLOAT_EQ(c[1].inTangent, slope) << weight;
        EXPECT_FLOAT_EQ(c[1].outTangent, slope) << weight;
    }
    // An end key has a single neighbour, so the weight makes no difference: the slope is that of
    // the one segment.
    c.SmoothTangents(0, 0.3f);
    EXPECT_FLOAT_EQ(c[0].outTangent, 2.0f);
    c.SmoothTangents(2, 1.0f); // the newest key follows the last segment
    EXPECT_FLOAT_EQ(c[2].inTangent, 0.5f);
    // A key added by time and value comes with smoothed tangents.
    int i = c.AddKey(2.0f, 2.5f);
    // The new key lies on the line from (1, 2) to (3, 3), so both neighbour slopes are 0.5 and so
    // is their blend.
    EXPECT_FLOAT_EQ(c[i].inTangent, 0.5f);
}

TEST_F(Curves, CurvesLoadFromData) {
    LoadContext ctx;
    ctx.file = "test";
    AnimationCurve c;
    FieldTraits<AnimationCurve>::Load(
        c, Json::parse(R"({"keys": [[0, 0], [1, 2, 2, 2], {"time": 2, "value": 1, "tangentMode": 21}, [1, 9]],
                           "postWrap": "Loop"})"),
        ctx);
    // Four entries make three keys, because the last one repeats time 1 and the earlier key is
    // kept.
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.postWrapMode, WrapMode::Loop);
    EXPECT_EQ(c[2].tangentMode, 21);
    EXPECT_FLOAT_EQ(c[2].inTangent, 0.0f) << "a linear-flagged key carries zero tangents";
    EXPECT_TRUE(Log::Contains("test: keys[3]: a second key at time 1 is left out"));

    AnimationCurve steps;
    FieldTraits<AnimationCurve>::Load(steps, Json::parse(R"([[0, 4, 0, "Infinity"], [1, 6], [2, "x"]])"), ctx);
    // The entry whose value is not a number is dropped as a whole, and the other two still load.
    // The infinite out tangent, written as a string, holds 4 until the next key.
    EXPECT_EQ(steps.length(), 2);
    EXPECT_FLOAT_EQ(steps.Evaluate(0.5f), 4.0f);
    EXPECT_TRUE(Log::Contains("key entry 1 is not a number"));
}

TEST_F(Curves, EulerAnglesComeBackAsTheWayTheyWentIn) {
    // Each angle in [0, 360), the same axis order both ways.
    Vector3 e = Quaternion::Euler(10, 20, 30).eulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3f);
    EXPECT_NEAR(e.y, 20, 1e-3f);
    EXPECT_NEAR(e.z, 30, 1e-3f);
    EXPECT_NEAR(Quaternion::Euler(0, 0, -90).eulerAngles().z, 270, 1e-3f);
    // The angle is measured the short way round, so 359 and 1 are 2 degrees apart, not 358.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 0, 359), Quaternion::Euler(0, 0, 1)), 2, 1e-2f);
    // A rotation keyed into curves as Euler angles plays back as the same rotation.
    AnimationCurve z{Keyframe(0, 350), Keyframe(1, 370)};
    // Halfway between 350 and 370 the curve gives 360, which is the same rotation as 0.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 0, z.Evaluate(0.5f)), Quaternion::Euler(0, 0, 0)), 0, 1e-2f);
}

} // namespace
