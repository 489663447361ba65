// One drawn race frame on each level, as the race camera frames a stretch of road: the road alone (scenery
// 0), with the decorations (1), with the far background (2) and with both (3), so that the share of each
// shows. The software rasteriser draws the frame headless at 1280 x 720.
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "game/foundation/PseodoRandom.h"
#include "game/foundation/Singleton.h"
#include "game/race/BackEnvPool.h"
#include "game/race/BackGroundBuilder.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/race/MainCamera.h"
#include "game/race/RoadGenerator.h"

#include <benchmark/benchmark.h>

namespace {

// Run before and after each case, so no level leaks into the next. The world goes first, while the
// resources and singletons its objects may still use exist.
void Reset() {
    engine::World::Get().Clear();
    engine::Resources::UnloadAll();
    SingletonBase::ResetAllTypes();
}

void DrawnFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const int levelId = static_cast<int>(state.range(0));
    const int scenery = static_cast<int>(state.range(1));
    Reset();
    engine::Screen::SetResolution(1280, 720);
    // Seeded before the level is made, so that each of the four scenery cases of a level starts
    // from the same random state.
    PseodoRandom::SetSeed({3, 1, 4, 1, 5, 9, 2});
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 40;
    camera->farClipPlane = 500;
    auto* main = cam->AddComponent<MainCamera>();
    GameController::Instance()->mainCamera = main;
    main->Clear();
    Level* level = engine::Instantiate(GameController::Instance()->LevelTemplate(levelId));
    GameController::Instance()->gameState = GameController::GameState::GAME_PLAY;
    engine::World::Get().Frame(1.0 / 60.0);
    level->roadGenerator->RoadBuild({-30, -10, 120, 20});
    // The camera's own script is switched off before the next frame, so that it does not move the
    // camera away from the position set by hand below.
    main->SetEnabled(false);
    const float x = 38.0f;
    cam->transform()->SetPosition({x, main->GetCameraRailY(x) + 3.2f, -14.4f});
    engine::World::Get().Frame(1.0 / 60.0);
    // Counted before the holder is switched off, so the counter shows how many decorations the
    // level has even in the cases that hide them.
    int decorations = 0;
    for (engine::Transform* c : level->backEnvPool->Holder()->transform()->children())
        decorations += c->gameObject()->activeSelf() ? 1 : 0;
    // The argument is a pair of bits: 2 is binary 10, which hides the decorations and keeps the
    // background.
    if (!(scenery & 1)) level->backEnvPool->Holder()->SetActive(false);
    if (!(scenery & 2))
        if (auto* far = level->GetComponentInChildren<BackGroundBuilder>()) far->gameObject()->SetActive(false);
    for (auto _ : state) {
        // No world frame runs in the loop, so only the capture is timed, with the making and
        // freeing of its texture.
        engine::Texture2D frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
        benchmark::DoNotOptimize(frame.width());
    }
    state.counters["decorations"] = decorations;
    Reset();
}
// Three levels times four scenery values make twelve cases.
BENCHMARK(DrawnFrame)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}})
    ->ArgNames({"level", "scenery"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
