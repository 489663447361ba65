// A level's whole road: the level made from its template (pools filled, records registered), then a racer
// running through it at race speed while the generator lays blocks ahead and recycles those behind, until
// the finish block stands and the racer has crossed it. Frames run on the headless clock.
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/foundation/PseodoRandom.h"
#include "game/foundation/Singleton.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/FinishBlock.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/race/MainCamera.h"
#include "game/race/RoadGenerator.h"
#include "game/racers/CharAvatar.h"

#include <benchmark/benchmark.h>

namespace {

void Reset() {
    engine::World::Get().Clear();
    engine::Resources::UnloadAll();
    SingletonBase::ResetAllTypes();
}

void WholeRoad(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const int levelId = static_cast<int>(state.range(0));
    int blocks = 0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Reset();
        PseodoRandom::SetSeed({11, 22, 33, 44, 55, 66, 77});
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->AddComponent<engine::Camera>();
        auto* main = cam->AddComponent<MainCamera>();
        GameController::Instance()->mainCamera = main;
        main->Clear();
        Level* prefab = GameController::Instance()->LevelTemplate(levelId);
        engine::Instantiate(prefab); // warms the template cache outside the timing
        engine::Object::DestroyImmediate(GameController::Instance()->GetLevel()->gameObject());
        state.ResumeTiming();

        Level* level = engine::Instantiate(prefab);
        engine::GameObject* go = engine::GameObject::Create("Runner");
        auto* racer = go->AddComponent<CharAvatar>();
        racer->isLocalPlayer = true;
        PhotonController::Instance()->myAvatar = racer;
        RoadGenerator* road = level->roadGenerator.get();
        const float speed = 10.0f; // units per second, a racer's pace
        int built = 0;
        for (int f = 0; f < 200000; ++f) {
            engine::Vector3 p = go->transform()->position();
            p.x += speed / 60.0f;
            p.y = main->GetCameraRailY(p.x);
            go->transform()->SetPosition(p);
            engine::World::Get().Frame(1.0 / 60.0);
            ++frames;
            if (road->isEndRich && p.x > road->finishBlock->transform()->position().x + 10.0f) break;
        }
        for (const auto& b : road->roadChain) built += b ? 1 : 0;
        blocks = static_cast<int>(road->blockInfos.size());
        benchmark::DoNotOptimize(built);
    }
    state.counters["frames/road"] = benchmark::Counter(static_cast<double>(frames) / state.iterations());
    state.counters["records"] = blocks;
    Reset();
}
BENCHMARK(WholeRoad)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
