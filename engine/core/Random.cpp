/*
 * Produces the engine's pseudo-random numbers. Every draw, from integers to points on a sphere,
 * ends in NextUInt, which advances the four state words, so the order and number of calls decide
 * all later results. The static Random calls pick their stream anew each time: the one set by Use,
 * or else an engine stream made on first need.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <cstdlib>

namespace engine {

namespace {

// x is advanced through the reference, so repeated calls on one variable give different values;
// InitState relies on this to fill four words from one seed.
uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint32_t Rotl(uint32_t v, int k) { return (v << k) | (v >> (32 - k)); }

uint32_t StartSeed() {
    if (std::getenv("RUNNER_TEST") != nullptr) return Random::kTestSeed;
    const auto ticks = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                       static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

RandomStream*& Current() {
    static RandomStream* current = nullptr;
    return current;
}

} // namespace

void RandomStream::InitState(uint32_t seed) {
    uint64_t x = seed;
    const uint64_t a = SplitMix64(x);
    const uint64_t b = SplitMix64(x);
    state_.s[0] = static_cast<uint32_t>(a);
    state_.s[1] = static_cast<uint32_t>(a >> 32);
    state_.s[2] = static_cast<uint32_t>(b);
    state_.s[3] = static_cast<uint32_t>(b >> 32);
    if (state_ == State{}) state_.s[0] = 1;
}

void RandomStream::SetState(const State& s) {
    if (s == State{})
        InitState(0);
    else
        state_ = s;
}

uint32_t RandomStream::NextUInt() {
    uint32_t* s = state_.s;
    const uint32_t result = Rotl(s[1] * 5u, 7) * 9u;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int RandomStream::Range(int a, int b) {
    if (b <= a) return a;
    // b - a fits in 32 unsigned bits. Multiply-shift with rejection of the short last interval (no bias).
    const uint32_t span = static_cast<uint32_t>(b) - static_cast<uint32_t>(a);
    // The high half of draw * span is the offset, from 0 to span - 1. For Range(-5, 5) span is 10;
    // an offset of 3 added to a in unsigned arithmetic wraps to -2, with no signed overflow.
    uint64_t m = static_cast<uint64_t>(NextUInt()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    // threshold is 2^32 mod span, so it is below span and a larger low half can skip the division.
    // For span 10 it is 6: a low half of 0 to 5 is drawn again.
    if (low < span) {
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextUInt()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(m >> 32));
}

float RandomStream::value() { return static_cast<float>(NextUInt() >> 8) / 16777215.0f; }

float RandomStream::Range(float a, float b) {
    const float t = value();
    // This blend returns a exactly at t = 0 and b exactly at t = 1; the clamp absorbs rounding between.
    const float r = a * (1.0f - t) + b * t;
    return Mathf::Clamp(r, Mathf::Min(a, b), Mathf::Max(a, b));
}

Vector2 RandomStream::insideUnitCircle() {
    for (;;) {
        // Braces fix the order: x is drawn before y, whatever the compiler. Points outside the
        // disc are dropped, so the number of draws varies.
        const Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 RandomStream::insideUnitSphere() {
    for (;;) {
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 RandomStream::onUnitSphere() {
    for (;;) {
        const Vector3 p = insideUnitSphere();
        const float sq = p.sqrMagnitude();
        // Points near the centre have no reliable direction.
        if (sq > 1e-4f) return p / std::sqrt(sq);
    }
}

RandomStream& Random::Stream() {
    // Built once, at the first call, even while another stream is in use, so RUNNER_TEST must be
    // set before then.
    static RandomStream engineStream(StartSeed());
    RandomStream* current = Current();
    return current != nullptr ? *current : engineStream;
}

void Random::Use(RandomStream* stream) { Current() = stream; }

} // namespace engine
