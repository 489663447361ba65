// The 2D turn about the vertical axis: width by the cosine, mirrored past a quarter turn, never a sliver.
#include "engine/render/FlatTurn.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(FlatTurn, WidthFollowsTheTurnAndMirrorsPastAQuarter) {
    struct Case {
        float degrees, expected;
    };
    const Case cases[] = {{0, 1.0f},     {180, -1.0f},  {360, 1.0f},    {-180, -1.0f},          {60, 0.65f},
                          {120, -0.65f}, {89.9f, 0.3f}, {90.1f, -0.3f}, {720.0f + 60.0f, 0.65f}};
    for (const Case& c : cases) EXPECT_NEAR(engine::FlatTurnWidth(c.degrees), c.expected, 0.01f) << c.degrees;
    EXPECT_NEAR(engine::FlatTurnWidth(90.0f, 0.0f), 0.0f, 1e-4f) << "a plain cosine without a floor";
    EXPECT_EQ(engine::FlatTurnWidth(std::numeric_limits<float>::quiet_NaN()), 1.0f);
}

} // namespace
