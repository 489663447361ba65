/*
 * Checks the engine's maths types against results worked out by hand, from scalar helpers through
 * vectors, rotations and matrices to colours, rectangles and boxes. The tests share no state and
 * can run in any order. Besides ordinary values they pin down the conventions other code relies on
 * (angles in degrees, forward as +z, clip depth from -1 to 1) and the answers for degenerate input
 * such as zero vectors or singular matrices. Vector equality is itself tolerant, so EXPECT_EQ on
 * vectors does not demand identical bits; the helpers below serve where a chosen tolerance is
 * needed.
 */
#include <gtest/gtest.h>

#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Mathf.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Rect.h"

using namespace engine;

namespace {

// The tolerance is absolute and applies to each component on its own, so a failure names the axis
// that is off.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Same rotation, whichever sign the quaternion carries.
void ExpectSameRotation(Quaternion a, Quaternion b, float tol = 1e-4f) {
    // A quaternion and its negative turn vectors alike but have a dot product of -1, hence the
    // absolute value. For unit quaternions the dot product is the cosine of half the angle between
    // the rotations, so a tolerance of 1e-4 still accepts about 1.6 degrees.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, tol) << a.x << " " << a.y << " " << a.z << " " << a.w;
}

// Measures along the shorter arc, so 359.999 and 0 are 0.001 apart and not almost 360.
float AngleDistance(float a, float b) { return std::fabs(Mathf::DeltaAngle(a, b)); }

TEST(Mathf, ConstantsAndRounding) {
    // This is the smallest denormal float, far smaller than std::numeric_limits<float>::epsilon().
    EXPECT_EQ(Mathf::Epsilon, std::numeric_limits<float>::denorm_min());
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    EXPECT_EQ(Mathf::Rad2Deg, 57.29578f);
    // Halves go to the even neighbour: 2.5 gives 2, -3.5 gives -4 and 0.5 gives 0.
    EXPECT_EQ(Mathf::Round(2.5f), 2.0f);
    EXPECT_EQ(Mathf::Round(-3.5f), -4.0f);
    EXPECT_EQ(Mathf::RoundToInt(0.5f), 0);
    // Values outside the int range saturate; a plain cast of such a float would be undefined
    // behaviour.
    EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(-1e20f), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // The smallest int has no positive counterpart, so it comes back unchanged and still negative.
    EXPECT_EQ(Mathf::Abs(std::numeric_limits<int>::min()), std::numeric_limits<int>::min());
}

TEST(Mathf, ApproximatelyIsRelative) {
    // The tolerance grows with the operands: a gap of 5e-7 passes near 1 and one of 1e-5 does not,
    // while near 1e6 a gap of 0.5 still passes.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f)); // near zero only a few denormals apart count
    EXPECT_TRUE(Mathf::Approximately(0.0f, 5 * Mathf::Epsilon));
}

TEST(Mathf, ClampsLerpsAndWraps) {
    EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 2.0f), 20.0f);
    // With equal ends the fraction would divide by zero; the answer is defined as 0.
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 5.0f), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(0.0f, 4.0f, 1.0f), 0.25f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 1.0f, 5.0f), 1.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -1.0f, 0.25f), -0.25f);
    // The result stays at or above zero for negative input, where std::fmod would give -1.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.0f, 3.0f), 1.0f);
    // The value climbs to 2 and back down with a period of 4, so 3 is on the way down at 1 and 5
    // is on the next climb, also at 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(5.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    // 540 is half a turn away, where both directions are equally short; the positive one is
    // returned.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 540.0f), 180.0f);
    // The result is not wrapped: half of the 20 degree arc on top of 350 gives 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    // The curve is t*t*(3-2t): at 0.25 that is 0.0625 * 2.5 = 0.15625 of the range.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
}

TEST(Mathf, SmoothDampSettlesWithoutOvershoot) {
    float velocity = 0.0f;
    float x = 0.0f;
    float previous = x;
    for (int i = 0; i < 200; ++i) {
        // The velocity is passed by reference and carries the motion from one call to the next.
        // The 200 steps cover 4 s, over 13 times the smoothing time, so x has settled by the end.
        x = Mathf::SmoothDamp(x, 10.0f, velocity, 0.3f, Mathf::Infinity, 0.02f);
        ASSERT_LE(x, 10.0f);
        ASSERT_GE(x, previous);
        previous = x;
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);

    // The speed limit holds: from far away each step moves at most maxSpeed * dt (plus the spring's lag).
    velocity = 0.0f;
    // The target is 1000 away, but 5 units per second over 0.02 s leave at most 0.1 for this step.
    const float step = Mathf::SmoothDamp(0.0f, 1000.0f, velocity, 0.1f, 5.0f, 0.02f);
    EXPECT_LE(step, 5.0f * 0.02f + 1e-4f);

    // No time passed, nothing moves and the velocity stays.
    velocity = 3.0f;
    EXPECT_EQ(Mathf::SmoothDamp(1.0f, 5.0f, velocity, 0.3f, Mathf::Infinity, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 3.0f);

    Vector3 v3velocity;
    Vector3 p = Vector3::zero;
    for (int i = 0; i < 300; ++i) p = Vector3::SmoothDamp(p, {3.0f, -4.0f, 0.0f}, v3velocity, 0.2f, 10.0f, 0.02f);
    EXPECT_EQ(p, Vector3(3.0f, -4.0f, 0.0f));
}

TEST(Vectors, NormalizeEqualityAndHelpers) {
    // A vector this short becomes zero instead of having its noise blown up to unit length; 2e-5,
    // further down, is long enough to normalize.
    EXPECT_EQ(Vector3(1e-6f, 0.0f, 0.0f).normalized(), Vector3::zero);
    EXPECT_EQ(Vector3(0.0f, 0.0f, 0.0f).normalized().x, 0.0f); // no NaN from a zero vector
    EXPECT_FLOAT_EQ(Vector3(3.0f, 0.0f, 4.0f).normalized().magnitude(), 1.0f);
    EXPECT_EQ(Vector2(2e-5f, 0.0f).normalized(), Vector2::right);

    EXPECT_TRUE(Vector3(1.0f, 2.0f, 3.0f) == Vector3(1.0f, 2.0f, 3.000001f));
    EXPECT_FALSE(Vector3(1.0f, 2.0f, 3.0f) == Vector3(1.0f, 2.0f, 3.001f));

    EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
    EXPECT_EQ(Vector3::Lerp(Vector3::zero, Vector3::one, 3.0f), Vector3::one);
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, {10.0f, 0.0f, 0.0f}, 4.0f), Vector3(4.0f, 0.0f, 0.0f));
    // Only 1 is left to go, so a step of 4 stops at the target.
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, {1.0f, 0.0f, 0.0f}, 4.0f), Vector3(1.0f, 0.0f, 0.0f));
    // The length is 50, so each component is scaled by 5/50.
    EXPECT_EQ(Vector3::ClampMagnitude({30.0f, 40.0f, 0.0f}, 5.0f), Vector3(3.0f, 4.0f, 0.0f));
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::right, Vector3::up), 90.0f);
    // A zero vector has no direction; the angle is defined as 0 instead of coming from a division
    // by zero.
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
    // Counter-clockwise is positive, so swapping the arguments flips the sign.
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f);
    // The axis need not be a unit vector: 10 / 25 * 5 gives 2.
    EXPECT_EQ(Vector3::Project({2.0f, 3.0f, 0.0f}, {5.0f, 0.0f, 0.0f}), Vector3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(Vector3::Reflect({1.0f, -1.0f, 0.0f}, Vector3::up), Vector3(1.0f, 1.0f, 0.0f));

    // 2D values widen with z = 0 and narrow by dropping z.
    const Vector3 wide = Vector2(1.0f, 2.0f);
    EXPECT_EQ(wide, Vector3(1.0f, 2.0f, 0.0f));
    const Vector2 narrow = Vector3(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(narrow, Vector2(1.0f, 2.0f));
    Vector3 indexed{1.0f, 2.0f, 3.0f};
    // The index operator returns a reference, so the write reaches the vector: 1 + 5 + 3 = 9.
    indexed[1] = 5.0f;
    EXPECT_EQ(indexed[0] + indexed[1] + indexed[2], 9.0f);
}

TEST(Quaternion, EulerUsesZThenXThenY) {
    // Positive yaw turns forward towards right, and positive pitch on the next line turns it down,
    // not up.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward, Vector3::right);
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward, Vector3::down);
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right, Vector3::up);
    // Z is applied first, Y last.
    const Vector3 v{0.3f, -0.7f, 0.2f};
    // In a product the rightmost rotation acts on the vector first, so this order spells out Z, X,
    // Y. The arguments of Euler remain in x, y, z order.
    const Quaternion composed = Quaternion::AngleAxis(40, Vector3::up) * Quaternion::AngleAxis(25, Vector3::right) *
                                Quaternion::AngleAxis(70, Vector3::forward);
    ExpectNear(Quaternion::Euler(25, 40, 70) * v, composed * v);
}

TEST(Quaternion, EulerAnglesRoundTripInto0To360) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{45, 135, 225}, {45, 135, 225}},
        {{0, 0, 720.5f}, {0, 0, 0.5f}},
        {{80, 300, 10}, {80, 300, 10}},
        {{-80, 45, -170}, {280, 45, 190}},
        // Beyond +-90 about X the same rotation has a different canonical triple.
        {{120, 0, 0}, {60, 180, 180}},
    };
    for (const Case& c : cases) {
        const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // Compared as angles, so that rounding to just under 360 still matches an expected 0;
            // the two range checks above guard the interval separately.
            EXPECT_LT(AngleDistance(e[i], c.out[i]), 2e-3f)
                << "axis " << i << " of " << c.in.x << "," << c.in.y << "," << c.in.z << " gave " << e[i];
        }
        ExpectSameRotation(Quaternion::Euler(e), Quaternion::Euler(c.in));
    }
    // Straight up or down the angles are not unique, but they must give the same rotation.
    for (Vector3 lock : {Vector3(90, 30, 20), Vector3(-90, 10, 50)}) {
        const Vector3 e = Quaternion::Euler(lock).eulerAngles();
        // The tolerance is looser because near +-90 degrees of pitch a small rounding error
        // becomes a larger error in the angles read back.
        ExpectSameRotation(Quaternion::Euler(e), Quaternion::Euler(lock), 1e-3f);
    }
}

TEST(Quaternion, InterpolationAndConstruction) {
    const Quaternion a = Quaternion::identity;
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 22.5f, 0));
    // Slerp clamps the fraction 3 to 1 and stops at b; the unclamped form on the next line goes on
    // to twice 90 degrees.
    ExpectSameRotation(Quaternion::Slerp(a, b, 3.0f), b);
    ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0));
    // The blends take the shorter arc even when the second quaternion has the opposite sign.
    const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    ExpectSameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0));
    ExpectSameRotation(Quaternion::Lerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0));
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
    // The stored components differ in sign, yet the angle is exactly 0 and the equality operator
    // agrees.
    EXPECT_EQ(Quaternion::Angle(b, negB), 0.0f);
    EXPECT_TRUE(b == negB);
    ExpectSameRotation(Quaternion::RotateTowards(a, b, 30.0f), Quaternion::Euler(0, 30, 0));
    // The limit is in degrees and more than the 90 that remain, so the result stops at b.
    ExpectSameRotation(Quaternion::RotateTowards(a, b, 300.0f), b);

    ExpectSameRotation(Quaternion::Inverse(b) * b, Quaternion::identity);
    ExpectNear(Quaternion::LookRotation(Vector3::right) * Vector3::forward, Vector3::right);
    ExpectNear(Quaternion::LookRotation({0, 0, -2}) * Vector3::up, Vector3::up);
    // A zero direction cannot define a rotation and gives the identity, as do the zero axis and
    // the zero quaternion below.
    ExpectSameRotation(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
    ExpectNear(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up); // up parallel to forward
    // Down is the hard case: exactly opposite vectors have a zero cross product, so the rotation
    // axis has to be found another way.
    for (Vector3 to : {Vector3(1, 2, 3), Vector3::down, Vector3(0, -1e-3f, 1)})
        ExpectNear(Quaternion::FromToRotation(Vector3::up, to) * Vector3::up, to.normalized());
    ExpectSameRotation(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity);
    ExpectSameRotation(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::identity);
}

TEST(Matrix4x4, TrsInverseAndPoints) {
    const Vector3 pos{1.5f, -2.0f, 3.0f};
    const Quaternion rot = Quaternion::Euler(30, 60, -15);
    // The three scales differ, so mixing up the order of scaling and rotating would change the
    // results.
    const Vector3 scale{2.0f, 0.5f, 3.0f};
    const Matrix4x4 m = Matrix4x4::TRS(pos, rot, scale);
    const Matrix4x4 product = m * m.inverse();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], Matrix4x4::identity.m[i], 1e-5f) << i;

    const Vector3 p{0.7f, -1.1f, 2.3f};
    ExpectNear(m.MultiplyPoint(p), pos + rot * Vector3::Scale(scale, p));
    ExpectNear(m.MultiplyPoint3x4(p), pos + rot * Vector3::Scale(scale, p));
    // Directions are scaled and rotated but not moved, so the position is missing here.
    ExpectNear(m.MultiplyVector(p), rot * Vector3::Scale(scale, p));
    ExpectNear(m.inverse().MultiplyPoint(m.MultiplyPoint(p)), p);
    ExpectNear(m.GetPosition(), pos);
    ExpectSameRotation(m.rotation(), rot);
    ExpectNear(m.lossyScale(), scale);
    ExpectNear((Matrix4x4::Translate(pos) * Matrix4x4::Rotate(rot) * Matrix4x4::Scale(scale)).MultiplyPoint(p),
               m.MultiplyPoint(p));
    // Rotation and translation leave the determinant alone, so it is the product of the scales: 2
    // * 0.5 * 3.
    EXPECT_NEAR(m.determinant(), 3.0f, 1e-4f);

    Matrix4x4 singular = Matrix4x4::identity;
    // A zero column makes the determinant 0. There is no inverse, and the zero matrix is returned
    // in its place.
    singular.SetColumn(1, Vector4(0, 0, 0, 0));
    EXPECT_EQ(singular.inverse(), Matrix4x4::zero);
    EXPECT_EQ(m.transpose().transpose(), m);
    EXPECT_EQ(m.transpose()(0, 3), m(3, 0));
}

TEST(Matrix4x4, ProjectionsFollowGlClipSpace) {
    const Matrix4x4 p = Matrix4x4::Perspective(60.0f, 2.0f, 0.5f, 100.0f);
    // The camera looks along -z: the near plane at 0.5 maps to depth -1 and the far plane at 100
    // to +1.
    ExpectNear(p.MultiplyPoint({0, 0, -0.5f}), {0, 0, -1});
    ExpectNear(p.MultiplyPoint({0, 0, -100.0f}), {0, 0, 1}, 1e-3f);
    // A point on the top and right edges of the frustum at depth 10.
    const float halfHeight = 10.0f * std::tan(30.0f * Mathf::Deg2Rad);
    // Half the 60 degree field of view gives a half height of 10 * tan(30) = 5.774, and the aspect
    // ratio of 2 doubles that to a half width of 11.547.
    const Vector3 corner = p.MultiplyPoint({2.0f * halfHeight, halfHeight, -10.0f});
    EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
    // Farther points of the same offset come closer to the centre: that is the parallax.
    EXPECT_LT(p.MultiplyPoint({1, 1, -20}).x, p.MultiplyPoint({1, 1, -10}).x);

    const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -3, 3, 0.1f, 10);
    // Near and far are given as positive distances, while the points that lie on them have
    // negative z.
    ExpectNear(o.MultiplyPoint({4, 3, -0.1f}), {1, 1, -1});
    ExpectNear(o.MultiplyPoint({-4, -3, -10}), {-1, -1, 1});

    const Matrix4x4 look = Matrix4x4::LookAt({0, 0, 0}, {5, 0, 0}, Vector3::up);
    // This matrix turns +z towards the target, so it orients an object; it is not a view matrix
    // that looks along -z.
    ExpectNear(look.MultiplyVector(Vector3::forward), Vector3::right);
}

TEST(Color, ConversionsAndParsing) {
    const Color32 c32 = Color(1.5f, -1.0f, 0.5f, std::nanf(""));
    EXPECT_EQ(c32, Color32(255, 0, 128, 0)); // clamped; 127.5 rounds to even; NaN reads as 0
    const Color back = Color32(255, 51, 0, 255);
    EXPECT_EQ(back, Color(1.0f, 0.2f, 0.0f, 1.0f));
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 2.0f), Color::white);

    // Gray has no saturation and thus no meaningful hue, but it must survive the round trip too.
    for (Color c : {Color::red, Color(0.2f, 0.6f, 0.4f), Color(0.9f, 0.1f, 0.7f), Color::gray}) {
        float h, s, v;
        Color::RGBToHSV(c, h, s, v);
        EXPECT_EQ(Color::HSVToRGB(h, s, v), c) << h << " " << s << " " << v;
    }
    EXPECT_EQ(Color::HSVToRGB(1.0f / 3.0f, 1, 1), Color::green);
    EXPECT_EQ(Color::HSVToRGB(4.0f / 3.0f, 1, 1), Color::green); // hue wraps

    struct Case {
        const char* text;
        Color32 out;
    };
    // In the short forms each digit is doubled, so "#F80" reads as FF 88 00, or 255, 136, 0. Alpha
    // is 255 unless given, and letter case does not matter.
    const Case good[] = {
        {"#FF8000", {255, 128, 0, 255}}, {"#ff800080", {255, 128, 0, 128}}, {"#F80", {255, 136, 0, 255}},
        {"#F808", {255, 136, 0, 136}},   {"red", {255, 0, 0, 255}},         {"Orange", {255, 165, 0, 255}},
    };
    for (const Case& c : good) {
        Color parsed;
        ASSERT_TRUE(Color::TryParseHtml(c.text, parsed)) << c.text;
        EXPECT_EQ(Color32(parsed), c.out) << c.text;
    }
    for (const char* bad : {"", "#", "#GG0000", "FF0000", "#12345", "#123456789", "reddish", "#FF00 0"}) {
        // A failed parse must leave the output as it was, so it starts with a colour that none of
        // the texts could produce.
        Color untouched = Color::cyan;
        EXPECT_FALSE(Color::TryParseHtml(bad, untouched)) << bad;
        EXPECT_EQ(untouched, Color::cyan);
    }
    EXPECT_EQ(Color::ToHtmlRGBA(Color(1.0f, 0.5f, 0.0f, 1.0f)), "FF8000FF");
    EXPECT_EQ(Color::ToHtmlRGB(Color(0.0f, 0.0f, 1.0f)), "0000FF");
}

TEST(RectAndBounds, EdgesAndOverlap) {
    const Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.Contains({0, 0}));
    EXPECT_FALSE(r.Contains({10, 2})); // max edge exclusive
    EXPECT_TRUE(r.Contains({9.99f, 4.99f}));
    EXPECT_EQ(r.center(), Vector2(5, 2.5f));
    EXPECT_TRUE(r.Overlaps(Rect(9, 4, 5, 5)));
    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5))); // touching only
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
    // Negative sizes run backwards from the position, so this rectangle covers 6 to 10 on both
    // axes.
    EXPECT_TRUE(Rect(10, 10, -4, -4).Contains({8, 8}));
    Rect edited = r;
    // Moves the left edge only: the right edge stays at 10, so the width shrinks to 8.
    edited.SetXMin(2);
    EXPECT_EQ(edited.xMax(), 10.0f);
    EXPECT_EQ(edited.width, 8.0f);

    Bounds b(Vector3::zero, {2, 2, 2}); // size, not extents
    EXPECT_EQ(b.extents, Vector3::one);
    // Unlike a Rect, a box includes its maximum faces.
    EXPECT_TRUE(b.Contains({1, 1, 1}));
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    b.Encapsulate(Vector3(3, 0, 0));
    EXPECT_EQ(b.min(), Vector3(-1, -1, -1));
    EXPECT_EQ(b.max(), Vector3(3, 1, 1));
    // After the growth b ends at x = 3, which is where this box begins; the next one begins at 3.5
    // and misses.
    EXPECT_TRUE(b.Intersects(Bounds({4, 0, 0}, {2, 2, 2}))); // touching faces
    EXPECT_FALSE(b.Intersects(Bounds({4.5f, 0, 0}, {2, 2, 2})));
    // The amount is added to the full size, 1 on each side, so x now runs from -2 to 4.
    b.Expand(2);
    EXPECT_EQ(b.size(), Vector3(6, 4, 4));
    Bounds other({10, 0, 0}, {2, 2, 2});
    b.Encapsulate(other);
    // x comes from the other box (10 + 1), while y and z keep the 2 that b already had.
    EXPECT_EQ(b.max(), Vector3(11, 2, 2));
}

} // namespace
