/*
 * Offers stateless float helpers: thin wrappers over the standard maths functions, plus clamping,
 * interpolation, angle wrapping and a damped spring. The angle functions build on each other:
 * Repeat wraps the difference, DeltaAngle folds it to the shorter way round, and LerpAngle and
 * MoveTowardsAngle apply it to the starting angle. SmoothDamp carries motion from call to call
 * through a velocity that the caller owns.
 */
#pragma once

#include <cmath>
#include <limits>

#include "engine/core/Numbers.h"

namespace engine {

// Single-precision maths helpers with the semantics game code expects (clamped lerps, angle wrapping,
// half-to-even rounding). Everything stays in float: no silent widening.
struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 57.29578f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    // The smallest positive float (a denormal), not FLT_EPSILON.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

    static float Abs(float f) { return std::fabs(f); }
    // Negating the smallest int with a plain minus would overflow, which is undefined, so the
    // negation goes through WrapNeg.
    static int Abs(int v) { return v < 0 ? WrapNeg(v) : v; }
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    // Zero counts as positive, so this returns 1 for it and does not return 0.
    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
    static float Sqrt(float f) { return std::sqrt(f); }
    static float Sin(float f) { return std::sin(f); }
    static float Cos(float f) { return std::cos(f); }
    static float Tan(float f) { return std::tan(f); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Exp(float f) { return std::exp(f); }
    static float Log(float f) { return std::log(f); }
    static float Log(float f, float base) { return std::log(f) / std::log(base); }
    static float Log10(float f) { return std::log10(f); }
    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    // Halves to even.
    static float Round(float f) { return std::nearbyint(f); }
    static int FloorToInt(float f) { return TruncToInt(std::floor(f)); }
    static int CeilToInt(float f) { return TruncToInt(std::ceil(f)); }
    static int RoundToInt(float f) { return RoundHalfEven(f); }
    static float Fmod(float a, float b) { return std::fmod(a, b); }

    // A NaN value fails both comparisons and comes back unchanged. lo must not exceed hi.
    static constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static constexpr float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Equal ends give 0 instead of dividing by zero. Descending ranges work too: from 20 to 10,
    // the value 15 gives 0.5.
    static constexpr float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
    // With maxDelta 3 and target 10, 0 moves to 3, while 8 lands exactly on 10 because the
    // remaining 2 is within the step.
    static float MoveTowards(float current, float target, float maxDelta) {
        if (Abs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    static constexpr float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        // The cubic has zero slope at both ends, which eases the motion in and out: t 0.25 becomes
        // 0.15625 and 0.5 stays 0.5.
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }

    // Critically damped spring toward target; velocity is carried by the caller between calls.
    // A zero or negative deltaTime leaves both the value and the velocity as they are.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed = Infinity,
                            float deltaTime = 0.02f);

    // |a - b| below a millionth of the larger magnitude (or 8 x the smallest float near zero).
    static bool Approximately(float a, float b) {
        // The comparison is strict, so without the small floor two zeros would not count as equal.
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    // t wrapped into [0, length]; PingPong goes back and forth between 0 and length.
    static float Repeat(float t, float length) { return Clamp(t - Floor(t / length) * length, 0.0f, length); }
    // With length 3, t 4 stays 4 in the doubled range of 6, then folds back to 3 - |4 - 3| = 2.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }
    // Shortest signed difference between two angles in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        // From 350 to 10 the raw -340 wraps to 20; from 10 to 350 the 340 exceeds a half turn and
        // becomes -20.
        float delta = Repeat(target - current, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }
    // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float delta = DeltaAngle(current, target);
        // Within reach the target is returned as given, so 350 towards 10 with step 30 yields 10,
        // while step 5 yields 355.
        if (-maxDelta < delta && delta < maxDelta) return target;
        return MoveTowards(current, current + delta, maxDelta);
    }
};

inline float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                               float deltaTime) {
    // Written as a negated test so that NaN is caught as well; deltaTime is a divisor further
    // down.
    if (!(deltaTime > 0.0f)) return current;
    // Keeps omega finite when smoothTime is zero or negative.
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A rational approximation of exp(-x): at x = 1 it gives 1 / 2.715, about 0.368. It stays
    // between 0 and 1 for positive x, so long steps do not blow up.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance the spring sees limits its speed; the working target then moves to
    // match, which is why the real one is saved first.
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float originalTarget = target;
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the real target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        // The test holds when a rising value ends above the target, or when any other ends at or
        // below it. Output now equals the target, so the velocity becomes zero and the next call
        // starts at rest.
        output = originalTarget;
        velocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

} // namespace engine
