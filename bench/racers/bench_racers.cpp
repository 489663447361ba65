// Eight racers on one client through the state machine: frames of running, jumping, dying with their
// souls and coming back, on the simulated clock.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/racers/CharAvatar.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Builds eight racers and returns raw pointers, which stay good only while the world keeps its
// objects. Setup runs before the timed loop, so none of it is measured.
std::vector<CharAvatar*> MakeRacers() {
    engine::Log::SetEcho(false);
    // With the engine's gravity at zero the physics step does not pull the racers down by itself.
    engine::Physics2D::gravity = {0.0f, 0.0f};
    GameController::Instance();
    engine::GameObject::Create("Level")->AddComponent<Level>()->playerViewRect = {-1000, -1000, 2000, 2000};
    std::vector<CharAvatar*> racers;
    for (int i = 0; i < 8; ++i) {
        engine::GameObject* go = engine::GameObject::Create("Racer");
        // The object is off while its parts are added, so CharAvatar goes live only with its body
        // and collider already beside it.
        go->SetActive(false);
        go->AddComponent<engine::Rigidbody2D>();
        go->AddComponent<engine::BoxCollider2D>()->SetSize({0.6f, 1.6f});
        auto* r = go->AddComponent<CharAvatar>();
        go->SetActive(true);
        go->transform()->SetPosition({2.0f * i, 0, 0});
        racers.push_back(r);
    }
    engine::World::Get().Frame(1.0 / 60.0);
    for (CharAvatar* r : racers) r->BeginRunAction();
    return racers;
}

void BM_EightRacersFrames(benchmark::State& state) {
    std::vector<CharAvatar*> racers = MakeRacers();
    int frame = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < racers.size(); ++i) {
            CharAvatar* r = racers[i];
            // The offsets spread the work: racer 0 jumps on frames 0, 30 and 60, racer 1 on 23 and
            // 53, so no two racers jump in the same frame.
            if ((frame + static_cast<int>(i) * 7) % 30 == 0) {
                // Ground contact is reported by hand just before each jump, not left to a
                // collision.
                r->SetGroundRiched();
                r->JumpAction();
            }
            if ((frame + static_cast<int>(i) * 13) % 240 == 0) r->DieAction(CharAvatar::DeathType::FALL_DEATH);
        }
        engine::World::Get().Frame(1.0 / 60.0);
        ++frame;
    }
    // One item is one world frame for all the racers together.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EightRacersFrames);

} // namespace

// The world goes before the process's statics do.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    engine::World::Get().Clear();
    benchmark::Shutdown();
    return 0;
}
