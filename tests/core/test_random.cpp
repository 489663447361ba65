#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Random.h"

using namespace engine;

namespace {

// Inverse of an odd number modulo 2^32 (Newton's iteration doubles the correct bits each step).
uint32_t InverseOdd(uint32_t a) {
    uint32_t x = a;
    for (int i = 0; i < 5; ++i) x *= 2u - a * x;
    return x;
}

// A state whose next raw draw is exactly `output`: the generator's output depends only on s[1].
RandomStream::State StateGiving(uint32_t output) {
    const uint32_t rotated = output * InverseOdd(9u);
    const uint32_t s1times5 = (rotated >> 7) | (rotated << 25);
    return RandomStream::State{{0x1234567u, s1times5 * InverseOdd(5u), 0x89ABCDEu, 0xF00Du}};
}

std::vector<uint32_t> Draws(RandomStream s, int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(s.NextUInt());
    return out;
}

TEST(Random, SameSeedSameSequence) {
    EXPECT_EQ(Draws(RandomStream(7), 50), Draws(RandomStream(7), 50));
    EXPECT_NE(Draws(RandomStream(7), 50), Draws(RandomStream(8), 50));
    EXPECT_NE(Draws(RandomStream(0), 4), std::vector<uint32_t>(4, 0u)); // seed 0 is a working seed

    RandomStream s(99);
    s.NextUInt();
    const RandomStream::State saved = s.state();
    const auto ahead = Draws(s, 10);
    s.SetState(saved);
    EXPECT_EQ(Draws(s, 10), ahead);

    Random::InitState(2024);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
    Random::InitState(2024);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), first[i]);
}

TEST(Random, IntRangeExcludesTheTop) {
    RandomStream s(1);
    EXPECT_EQ(s.Range(5, 5), 5);
    EXPECT_EQ(s.Range(5, 3), 5);
    EXPECT_EQ(s.Range(std::numeric_limits<int>::max(), std::numeric_limits<int>::min()),
              std::numeric_limits<int>::max());
    std::set<int> seen;
    for (int i = 0; i < 3000; ++i) {
        const int v = s.Range(-1, 2);
        ASSERT_GE(v, -1);
        ASSERT_LT(v, 2);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(s.Range(4, 5), 4);

    // The full span that race seeds come from: no overflow, never the top.
    for (int i = 0; i < 1000; ++i) {
        const int v = s.Range(-2147483647, 2147483647);
        ASSERT_LT(v, 2147483647);
        ASSERT_GE(v, -2147483647);
    }
    // The largest raw draw still lands below b.
    s.SetState(StateGiving(0xFFFFFFFFu));
    EXPECT_EQ(s.Range(0, 10), 9);
}

TEST(Random, FloatsIncludeBothEnds) {
    RandomStream s;
    s.SetState(StateGiving(0xFFFFFFFFu));
    EXPECT_EQ(s.value(), 1.0f);
    s.SetState(StateGiving(0xFFFFFFFFu));
    EXPECT_EQ(s.Range(2.0f, 5.0f), 5.0f);
    s.SetState(StateGiving(0xFFFFFFFFu));
    EXPECT_TRUE(s.Chance(1.0f));
    s.SetState(StateGiving(0xFFFFFFFFu));
    EXPECT_FALSE(s.Chance(0.999f));

    s.SetState(StateGiving(0u));
    EXPECT_EQ(s.value(), 0.0f);
    s.SetState(StateGiving(0u));
    EXPECT_EQ(s.Range(5.0f, 2.0f), 5.0f); // order-insensitive: a at the bottom draw
    s.SetState(StateGiving(0u));
    EXPECT_TRUE(s.Chance(0.0f)); // "at most p" includes a zero draw

    s.InitState(3);
    for (int i = 0; i < 2000; ++i) {
        const float f = s.Range(5.0f, -1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 5.0f);
        const float v = s.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        ASSERT_LE(s.insideUnitCircle().sqrMagnitude(), 1.0f);
        ASSERT_NEAR(s.onUnitSphere().magnitude(), 1.0f, 1e-5f);
    }
    EXPECT_EQ(s.Range(1.5f, 1.5f), 1.5f);
}

TEST(Random, StaticCallsUseTheInjectedStream) {
    RandomStream injected(42);
    RandomStream twin(42);
    Random::Use(&injected);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Range(0, 1 << 30), twin.Range(0, 1 << 30));
    EXPECT_EQ(&Random::Stream(), &injected);
    Random::Use(nullptr);
    EXPECT_NE(&Random::Stream(), &injected);
    // An all-zero state would be stuck at zero forever; it is refused.
    RandomStream s;
    s.SetState(RandomStream::State{});
    EXPECT_NE(s.state(), RandomStream::State{});
}

} // namespace
