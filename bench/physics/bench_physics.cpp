// A race's physics: eight racers running over a road of 400 static colliders, and ray casts
// against that road.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

using namespace engine;

// Pieces are laid one unit apart, so kBlockLength has to equal kPiecesPerBlock for blocks to join
// without gaps or overlaps. With these values the road runs from x = 0 to 400.
constexpr int kBlocks = 40;
constexpr int kPiecesPerBlock = 10;
constexpr float kBlockLength = 10.0f;

// 40 blocks of 10 pieces each: ground slabs at gently varying heights, the way the road is built.
void BuildRoad() {
    for (int b = 0; b < kBlocks; ++b) {
        GameObject* block = GameObject::Create("Block");
        block->transform()->SetPosition({b * kBlockLength, 0, 0});
        for (int p = 0; p < kPiecesPerBlock; ++p) {
            GameObject* piece = GameObject::Create("Piece", block->transform());
            const float x = static_cast<float>(p) + 0.5f;
            // The sine takes the piece's index along the whole road, so the height runs on
            // smoothly across block joints: the last piece of block 0 uses 9, the first of block 1
            // uses 10. Centres stay within 0.3 of zero.
            piece->transform()->SetLocalPosition({x, 0.3f * std::sin(0.7f * (b * kPiecesPerBlock + p)), 0});
            piece->AddComponent<BoxCollider2D>()->SetSize({1.0f, 1.0f});
        }
    }
}

// Builds eight racers, each a body with a box, a round foot collider and a wide trigger on child
// objects. The returned pointers are good only until the world is cleared.
std::vector<Rigidbody2D*> AddRacers(RigidbodyType2D type) {
    std::vector<Rigidbody2D*> racers;
    for (int i = 0; i < 8; ++i) {
        GameObject* r = GameObject::Create("Racer");
        // Starts at x = 2.0, 2.6 and so on to 6.2, leaving 0.2 between the 0.4 wide boxes. The
        // feet reach down to y = 1.0, above the highest possible slab top at 0.8.
        r->transform()->SetPosition({2.0f + 0.6f * i, 1.6f, 0});
        auto* rb = r->AddComponent<Rigidbody2D>();
        rb->SetBodyType(type);
        rb->SetFreezeRotation(true);
        r->AddComponent<BoxCollider2D>()->SetSize({0.4f, 0.8f});
        GameObject* feet = GameObject::Create("Feet", r->transform());
        feet->transform()->SetLocalPosition({0, -0.4f, 0});
        feet->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
        GameObject* sensor = GameObject::Create("Sensor", r->transform());
        auto* s = sensor->AddComponent<BoxCollider2D>();
        s->SetSize({1.5f, 1.0f});
        // The sensors are wider than the racers' spacing and overlap their neighbours; as triggers
        // they report this without pushing anyone apart.
        s->SetIsTrigger(true);
        racers.push_back(rb);
    }
    return racers;
}

void Step(benchmark::State& state, RigidbodyType2D type) {
    Log::SetEcho(false);
    World::Get().Clear();
    BuildRoad();
    std::vector<Rigidbody2D*> racers = AddRacers(type);
    // One untimed step keeps first-time work on the new colliders out of the measurement.
    Physics2D::Simulate(0.02f);
    // Past x = 380 a racer goes back to the start, so it never runs off the road however many
    // iterations are made.
    const float end = kBlocks * kBlockLength - 20.0f;
    for (auto _ : state) {
        for (Rigidbody2D* rb : racers) {
            Vector2 v = rb->velocity();
            // Set again before each step, since contacts can slow a dynamic body. Dynamic racers
            // keep their vertical speed so falling still works; kinematic ones move level.
            rb->SetVelocity({6.0f, type == RigidbodyType2D::Dynamic ? v.y : 0.0f});
            if (rb->position().x > end) rb->SetPosition({2.0f, 1.6f});
        }
        Physics2D::Simulate(0.02f);
    }
    World::Get().Clear();
}

void StepDynamicRacers(benchmark::State& state) { Step(state, RigidbodyType2D::Dynamic); }
void StepKinematicRacers(benchmark::State& state) { Step(state, RigidbodyType2D::Kinematic); }

void Raycasts10000(benchmark::State& state) {
    Log::SetEcho(false);
    World::Get().Clear();
    BuildRoad();
    Physics2D::Simulate(0.02f);
    uint32_t seed = 12345;
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // Unsigned overflow wraps by definition, and the fixed start value gives each run the
            // same sequence of rays.
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits fit a float exactly and give a fraction below 1, scaled to the
            // road: 8388608 / 16777216 = 0.5 gives x = 200.
            const float x = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * kBlocks * kBlockLength;
            hits += Physics2D::Raycast({x, 8.0f}, {0.0f, -1.0f}, 20.0f) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    // kIsRate divides the total ray count by the elapsed time.
    state.counters["rays/s"] =
        benchmark::Counter(10000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    World::Get().Clear();
}

} // namespace

BENCHMARK(StepDynamicRacers)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepKinematicRacers)->Unit(benchmark::kMicrosecond);
BENCHMARK(Raycasts10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
