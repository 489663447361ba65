#pragma once

#include <cstdint>

#include "engine/core/Vector3.h"

namespace engine {

// A seedable generator (xoshiro128**, seeded through splitmix64). Same seed, same sequence, on every
// machine. A value type: callers that need their own repeatable sequence own one.
class RandomStream {
public:
    struct State {
        uint32_t s[4] = {};
        bool operator==(const State&) const = default;
    };

    explicit RandomStream(uint32_t seed = 0) { InitState(seed); }

    void InitState(uint32_t seed);
    State state() const { return state_; }
    // An all-zero state (which would only ever give zeros) is replaced by the state of seed 0.
    void SetState(const State& s);

    uint32_t NextUInt();
    // [a, b): b is never returned; a when b <= a. Unbiased over the whole int range.
    int Range(int a, int b);
    // [min(a, b), max(a, b)], both ends reachable.
    float Range(float a, float b);
    // [0, 1], both ends included (2^24 evenly spaced values).
    float value();
    // True when a value() draw is at most p: p <= 0 is (almost) never, p >= 1 always.
    bool Chance(float p) { return value() <= p; }
    // Uniform in the disc / ball of radius 1; on the sphere of radius 1.
    Vector2 insideUnitCircle();
    Vector3 insideUnitSphere();
    Vector3 onUnitSphere();

private:
    State state_;
};

// The engine's generator: one per client process, used by game code through these static calls.
// It starts from the clock, or from 12345 when the environment has RUNNER_TEST (so test runs repeat).
// Tests may seed it or point it at a stream of their own. Not thread-safe: the engine runs on one thread.
class Random {
public:
    static constexpr uint32_t kTestSeed = 12345;

    static void InitState(uint32_t seed) { Stream().InitState(seed); }
    static RandomStream::State state() { return Stream().state(); }
    static void SetState(const RandomStream::State& s) { Stream().SetState(s); }

    static int Range(int a, int b) { return Stream().Range(a, b); }
    static float Range(float a, float b) { return Stream().Range(a, b); }
    static float value() { return Stream().value(); }
    static bool Chance(float p) { return Stream().Chance(p); }
    static Vector2 insideUnitCircle() { return Stream().insideUnitCircle(); }
    static Vector3 insideUnitSphere() { return Stream().insideUnitSphere(); }
    static Vector3 onUnitSphere() { return Stream().onUnitSphere(); }

    // The stream the static calls draw from.
    static RandomStream& Stream();
    // Draw from the given stream until Use(nullptr) restores the engine's own. The stream must outlive its use.
    static void Use(RandomStream* stream);
};

} // namespace engine
