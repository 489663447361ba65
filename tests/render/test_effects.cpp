#include "RenderFixture.h"

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;

namespace {

ParticleSystem* Emitter(const char* name = "Sparks", Transform* parent = nullptr) {
    auto* go = GameObject::Create(name, parent);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->startLifetime = {1, 1};
    ps->startSpeed = {1, 1};
    ps->startSize = {0.2f, 0.2f};
    ps->autoRandomSeed = false;
    ps->Stop(false, true); // it woke playing; each test starts it as it needs
    return ps;
}

} // namespace

TEST_F(RenderFixture, ParticlesBurstEmitAgeAndDie) {
    ParticleSystem* ps = Emitter();
    ps->bursts = {{0.0f, 12}, {0.5f, 5}};
    ps->loop = false;
    ps->duration = 2.0f;
    ps->rateOverTime = 10;
    ps->direction = 90;
    ps->spread = 0;
    ps->endColor = Color(1, 1, 1, 0);
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 12);
    ps->Simulate(0.25f); // 2.5 of the rate: 2 now, the half carried over
    EXPECT_EQ(ps->particleCount(), 14);
    // Straight up at speed 1, the first ones are a quarter unit above the emitter and fading.
    const auto& first = ps->particles().front();
    EXPECT_NEAR(first.position.y, 0.25f, 1e-4f);
    EXPECT_NEAR(first.position.x, 0.0f, 1e-4f);
    ps->Simulate(0.25f); // the second burst and 2.5 + 0.5 more
    EXPECT_EQ(ps->particleCount(), 14 + 5 + 3);
    ps->Simulate(0.6f); // the first 12 reach their lifetime
    EXPECT_EQ(ps->particleCount(), 22 - 12 + 6);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());
    int before = ps->particleCount();
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), before); // no new ones after Stop
    ps->Simulate(2.0f);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(RenderFixture, LoopingBurstsRepeatEachCycleAndSeedsRepeatRuns) {
    auto run = [] {
        World::Get().Clear();
        ParticleSystem* ps = Emitter();
        ps->duration = 1.0f;
        ps->bursts = {{0.0f, 3}, {0.5f, 2}};
        ps->startLifetime = {10, 10};
        ps->spread = 360;
        ps->randomSeed = 42;
        ps->Play();
        for (int i = 0; i < 24; ++i) ps->Simulate(0.1f); // 2.4 cycles
        return std::make_pair(ps->particleCount(), ps->particles().back().position);
    };
    auto [count, last] = run();
    EXPECT_EQ(count, 3 * 3 + 2 * 2); // bursts at 0, 1, 2 and at 0.5, 1.5
    auto [again, lastAgain] = run();
    EXPECT_EQ(again, count);
    EXPECT_EQ(lastAgain, last);
}

TEST_F(RenderFixture, ParticlesPlayAndStopWithTheirChildrenAndDraw) {
    OrthoCamera(5.0f);
    ParticleSystem* parent = Emitter("Parent");
    ParticleSystem* child = Emitter("Child", parent->transform());
    parent->bursts = child->bursts = {{0.0f, 4}};
    parent->startSpeed = child->startSpeed = {0, 0};
    parent->startSize = child->startSize = {1, 1};
    parent->startColor = Color::red;
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    EXPECT_EQ(child->particleCount(), 4);
    EXPECT_EQ(RenderSystem::Get().DrawScreenImage().GetPixel32(160, 90), Color32(255, 255, 255, 255));
    parent->Stop(true, true);
    EXPECT_EQ(child->particleCount(), 0);
    EXPECT_FALSE(child->isPlaying());
    // Called by name, as timed calls and messages do.
    EXPECT_TRUE(parent->CallMethod("Play"));
    EXPECT_TRUE(child->isPlaying());
}

TEST_F(RenderFixture, TrailLaysPointsAsItMovesAndForgetsOldOnes) {
    auto* go = GameObject::Create("Comet");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    Frames(1);
    EXPECT_EQ(trail->positionCount(), 1);
    go->transform()->SetPosition({0.05f, 0, 0});
    Frames(1);
    EXPECT_EQ(trail->positionCount(), 1); // not far enough
    for (int i = 1; i <= 10; ++i) {
        go->transform()->SetPosition({0.2f * i, 0, 0});
        Frames(1);
    }
    // A point each frame, dropped half a second (30 frames) after it was laid.
    EXPECT_EQ(trail->positionCount(), 11);
    Frames(18); // the first point is 29 frames old
    EXPECT_EQ(trail->positionCount(), 11);
    Frames(15); // standing still lays nothing new
    EXPECT_EQ(trail->positionCount(), 0);
    OrthoCamera(5.0f);
    go->transform()->SetPosition({-2, 0, 0});
    Frames(1);
    go->transform()->SetPosition({2, 0, 0});
    Frames(1);
    trail->startWidth = trail->endWidth = 1.0f;
    trail->endColor = Color::white;
    EXPECT_EQ(RenderSystem::Get().DrawScreenImage().GetPixel32(160, 90), Color32(255, 255, 255, 255));
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}
