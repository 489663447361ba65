// One frame of a populated world, copying a template, and the shared race noise.
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/foundation/PseodoRandom.h"

#include <benchmark/benchmark.h>

namespace {

class Spinner : public engine::Component {
    ENGINE_CLASS(Spinner, engine::Component)

public:
    float speed = 1.0f;
    engine::Ref<engine::GameObject> target;
    void Update() override {
        engine::Vector3 p = transform()->localPosition();
        p.x += speed * engine::Time::deltaTime();
        transform()->SetLocalPosition(p);
    }
    static void Reflect(engine::ClassBuilder<engine::Component>& b) {
        b.Field("speed", &Spinner::speed).Field("target", &Spinner::target);
    }
};
ENGINE_REGISTER(Spinner);

// If LateUpdate follows Update in each frame, n goes from 0 to 1 and back to 0, so it never grows
// however many frames the benchmark runs.
class Counter : public engine::Component {
    ENGINE_CLASS(Counter, engine::Component)

public:
    int n = 0;
    void Update() override { ++n; }
    void LateUpdate() override { n ^= 1; }
    static void Reflect(engine::ClassBuilder<engine::Component>& b) { b.Field("n", &Counter::n); }
};
ENGINE_REGISTER(Counter);

void FrameWith1000Objects(benchmark::State& state) {
    engine::World& world = engine::World::Get();
    world.Clear();
    for (int i = 0; i < 1000; ++i) {
        auto* go = engine::GameObject::Create("o" + std::to_string(i));
        go->AddComponent<Spinner>();
        go->AddComponent<Counter>();
    }
    // One frame runs before the timed loop, so work done only on the objects' first frame stays
    // out of the result.
    world.Frame(1.0 / 60.0);
    for (auto _ : state) world.Frame(1.0 / 60.0);
    // The world is shared by the benchmarks, so objects left here would be carried into the next
    // one.
    world.Clear();
}
BENCHMARK(FrameWith1000Objects);

void Instantiate20ObjectTemplate(benchmark::State& state) {
    engine::World& world = engine::World::Get();
    world.Clear();
    auto* root = engine::GameObject::CreateTemplate("root");
    engine::Transform* parent = root->transform();
    for (int i = 0; i < 19; ++i) {
        // Makes chains of four below the root: c0 hangs from the root, c1 from c0, c2 from c1, c3
        // from c2, then c4 starts again at the root. With the root that is 20 objects, both wide
        // and deep.
        auto* child =
            engine::GameObject::CreateTemplate("c" + std::to_string(i), i % 4 == 0 ? root->transform() : parent);
        auto* s = child->AddComponent<Spinner>();
        s->target = root;
        parent = child->transform();
    }
    for (auto _ : state) {
        engine::GameObject* copy = engine::Instantiate(root);
        benchmark::DoNotOptimize(copy);
        // Destroying the copy inside the loop keeps copies from piling up; the measured time
        // covers both the copying and the destroying.
        engine::Object::DestroyImmediate(copy);
    }
    world.Clear();
}
BENCHMARK(Instantiate20ObjectTemplate);

void NoiseX01(benchmark::State& state) {
    PseodoRandom::SetSeed({12345, 2, 3, 4, 5, 6, 7});
    int64_t x = 0;
    double sum = 0.0;
    for (auto _ : state) {
        // x moves on with each call, so no position is asked for twice, and the running sum keeps
        // the compiler from dropping the call.
        sum += PseodoRandom::NoiseX01(x++, PseodoRandom::SeedID::SEED_ROAD);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(NoiseX01);

} // namespace

BENCHMARK_MAIN();
