#include "PhysicsFixture.h"

using namespace engine;

namespace {

class TimeScale : public PhysicsFixture {};

// Slow motion as the tutorial's hints make it: game time slows, and the fixed step shrinks with it, so the
// bodies move slower by the same steps per frame and the fall still follows the same curve in game time.
TEST_F(TimeScale, BodiesFollowTheTimeScaleAndARunTimeFixedStep) {
    GameObject* box = Object("Box", {0, 0});
    Box(box, {1, 1});
    Body(box);
    auto fall = [&](float scale, float fixed, int frames) {
        box->GetComponent<Rigidbody2D>()->SetPosition({0, 0});
        box->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
        Time::SetTimeScale(scale);
        Time::SetFixedDeltaTime(fixed);
        const double start = Time::fixedTime();
        for (int i = 0; i < frames; ++i) World::Get().Frame(1.0 / 60.0);
        return std::pair{-Pos(box).y, Time::fixedTime() - start};
    };
    const auto [normal, normalTime] = fall(1.0f, 0.02f, 60);
    const auto [slow, slowTime] = fall(0.1f, 0.002f, 60);
    Time::SetTimeScale(1.0f);
    Time::SetFixedDeltaTime(0.02f);
    EXPECT_NEAR(normalTime, 1.0, 0.03);
    EXPECT_NEAR(slowTime, 0.1, 0.005) << "a tenth of the game time went by";
    // Falls from rest: the distance goes with the square of the time.
    EXPECT_NEAR(slow / normal, 0.01, 0.004);
    EXPECT_GT(slow, 0.0f);
}

} // namespace
