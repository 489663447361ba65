/*
 * Pins PseodoRandom::NoiseX01 to exact results, so a change in its arithmetic fails at once, and
 * checks how it treats seeds and inputs. The seeds are static state shared by all calls, so the
 * fixture resets them on both sides of a test. A test that wants other seeds calls SetSeed before
 * it asks for numbers.
 */
#include "game/foundation/PseodoRandom.h"

#include <gtest/gtest.h>

namespace {

using S = PseodoRandom::SeedID;

class PseodoRandomTest : public ::testing::Test {
protected:
    void SetUp() override { PseodoRandom::Reset(); }
    void TearDown() override { PseodoRandom::Reset(); }
};

TEST_F(PseodoRandomTest, ProgramStartValues) {
    EXPECT_EQ(PseodoRandom::NoiseX01(0, S::SEED_ROAD), 0.9745334377512336);
    EXPECT_EQ(PseodoRandom::NoiseX01(1, S::SEED_ROAD), 0.519921881146729);
    EXPECT_EQ(PseodoRandom::NoiseX01(100, S::SEED_SPAWN), 0.2584774689748883);
    EXPECT_EQ(PseodoRandom::NoiseX01(-7, S::SEED_COIN), 0.7292188806459308);
}

TEST_F(PseodoRandomTest, SeededValues) {
    PseodoRandom::SetSeed({1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(PseodoRandom::upperSeed(), 1);
    EXPECT_EQ(PseodoRandom::downSeed(), -99);
    EXPECT_EQ(PseodoRandom::NoiseX01(0, S::SEED_ROAD), 0.2795719066634774);
    EXPECT_EQ(PseodoRandom::NoiseX01(100, S::SEED_SPAWN), 0.16824510414153337);
}

TEST_F(PseodoRandomTest, DerivedSeedsFollowTheDividendSign) {
    // The pairs fit first % 100 and (first - 100) % 100, with truncating remainders: 50 gives 50
    // and -50, 164 gives 64 twice.
    struct Case {
        int32_t first;
        int64_t upper, down;
    } cases[] = {{164, 64, 64}, {50, 50, -50}, {1, 1, -99}, {-2147483647, -47, -47}, {0, 0, 0}};
    for (const Case& c : cases) {
        PseodoRandom::SetSeed({c.first, 0, 0, 0, 0, 0, 0});
        EXPECT_EQ(PseodoRandom::upperSeed(), c.upper) << c.first;
        EXPECT_EQ(PseodoRandom::downSeed(), c.down) << c.first;
    }
}

TEST_F(PseodoRandomTest, OnlyTheLow32BitsOfTheInputCount) {
    // Adding 3 * 2^32 changes only the high half of x, so both calls must agree.
    for (int64_t x : {0LL, 5LL, -123456LL, 2147483647LL})
        EXPECT_EQ(PseodoRandom::NoiseX01(x, S::SEED_OBSTACLE),
                  PseodoRandom::NoiseX01(x + (int64_t{3} << 32), S::SEED_OBSTACLE));
}

TEST_F(PseodoRandomTest, ResultsStayInTheHalfOpenUnitRange) {
    PseodoRandom::SetSeed({-2147483647, 2147483646, 17, -5, 99, 100000, 7});
    for (int64_t x = -5000; x < 5000; ++x)
        for (int s = 0; s < 6; ++s) {
            // The factor spreads x over about ±39.6 million instead of ±5000.
            double v = PseodoRandom::NoiseX01(x * 7919, static_cast<S>(s));
            ASSERT_GE(v, 0.0);
            ASSERT_LT(v, 1.0);
        }
}

TEST_F(PseodoRandomTest, ShortSeedArraysAreRefused) {
    PseodoRandom::SetSeed({1, 2, 3});
    // The refused call leaves seven seeds and the program-start value for input 0.
    EXPECT_EQ(PseodoRandom::seeds().size(), 7u);
    EXPECT_EQ(PseodoRandom::NoiseX01(0, S::SEED_ROAD), 0.9745334377512336);
}

} // namespace
