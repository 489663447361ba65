// Cost of a race event reaching the three current challenges, and of writing the challenges into the store
// (done at every profile save), with the shipped task templates.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/DeviceId.h"
#include "game/missions/MTaskController.h"
#include "game/race/ChallengeEvents.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <stdlib.h>

namespace {

// A store in a fresh folder and a controller that has made its first three challenges.
struct Missions {
    std::string dir;
    MTaskController* controller = nullptr;
    Missions() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bench-missions-XXXXXX").string();
        dir = mkdtemp(tmpl.data()) ? tmpl : std::string();
        engine::PlayerPrefs::Open(dir);
        engine::DeviceId::Override("bench-device");
        engine::Log::SetEcho(false);
        controller = engine::GameObject::Create("MTaskController")->AddComponent<MTaskController>();
        engine::World::Get().Frame(1.0 / 60.0);
    }
    ~Missions() {
        engine::World::Get().Clear();
        SingletonBase::ResetAllTypes();
        ChallengeEvents::Reset();
        engine::PlayerPrefs::Close();
        engine::DeviceId::ClearOverride();
        std::filesystem::remove_all(dir);
    }
};

void BM_RaceEventToThreeChallenges(benchmark::State& state) {
    Missions m;
    for (auto _ : state) ChallengeEvents::AddMData(ChallengeEvents::Kind::doubleJumps, 1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaceEventToThreeChallenges);

void BM_SaveThreeChallenges(benchmark::State& state) {
    Missions m;
    for (auto _ : state) m.controller->Serialize();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveThreeChallenges);

} // namespace

BENCHMARK_MAIN();
