// Eight racers made by the character list's factory, each with its dressed figure, animator and rag-doll:
// frames of running and jumping on the simulated clock, the clips and the skinning included.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "game/profile/AvatarController.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/racers/CharAvatar.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_EightFiguredRacersFrames(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Physics2D::gravity = {0.0f, 0.0f};
    GameController::Instance();
    engine::GameObject::Create("Level")->AddComponent<Level>()->playerViewRect = {-1000, -1000, 2000, 2000};
    std::vector<CharAvatar*> racers;
    for (int i = 0; i < 8; ++i)
        if (CharAvatar* r = AvatarController::Main()->GenAvatarByID(i, true)) racers.push_back(r);
    engine::World::Get().Frame(1.0 / 60.0);
    for (size_t i = 0; i < racers.size(); ++i) {
        racers[i]->transform()->SetPosition({2.0f * static_cast<float>(i), 0, 0});
        racers[i]->BeginRunAction();
    }
    int frame = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < racers.size(); ++i)
            if ((frame + static_cast<int>(i) * 7) % 30 == 0) {
                racers[i]->SetGroundRiched();
                racers[i]->JumpAction();
            }
        engine::World::Get().Frame(1.0 / 60.0);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EightFiguredRacersFrames);

} // namespace

// The world goes before the process's statics do.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    engine::World::Get().Clear();
    benchmark::Shutdown();
    return 0;
}
