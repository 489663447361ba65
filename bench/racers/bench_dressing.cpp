// Dressing a character mesh and drawing dressed racers: what a lobby, a shop tab and a race frame cost.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "game/profile/AvatarController.h"
#include "game/profile/SkinController.h"
#include "game/racers/CharMesh.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

int PartId(SkinController* c, const std::string& name) {
    for (const SkinPartInfo& p : c->skinPartInfos)
        if (p.name == name) return p.skinID;
    return -1;
}

void Dress(SkinController* c, CharMesh* m, const std::vector<int>& ids) {
    for (int id : ids) c->LoadSkinPartOnCharacter(m->skinCharacterID(), m, id, nullptr, SkinQuality::Bone2, false);
}

// Four slots on a race avatar, the pieces' templates already read (the first dressing reads them).
void BM_DressFourSlots(benchmark::State& state) {
    Log::SetEcho(false);
    SkinController* c = SkinController::Instance();
    AvatarController* list = AvatarController::Main();
    const std::vector<int> ids = {PartId(c, "HairBun"), PartId(c, "HatBeanie"), PartId(c, "BodyHoodie"),
                                  PartId(c, "LegsStreet")};
    CharMesh* m = list->GenAvatarMeshByID(0);
    Dress(c, m, ids);
    for (auto _ : state) {
        c->UndressAllFromCharacter(m);
        Dress(c, m, ids);
        World::Get().Frame(1.0 / 60.0);
    }
}
BENCHMARK(BM_DressFourSlots)->Unit(benchmark::kMillisecond);

// The body shrink under a draining armour: a new body mesh every time.
void BM_DressDrainingBody(benchmark::State& state) {
    SkinController* c = SkinController::Instance();
    CharMesh* m = AvatarController::Main()->GenAvatarMeshByID(AvatarController::Main()->GenAvatarID("Knight"));
    const std::vector<int> ids = {PartId(c, "BodyKnight")};
    for (auto _ : state) {
        Dress(c, m, ids);
        World::Get().Frame(1.0 / 60.0);
    }
}
BENCHMARK(BM_DressDrainingBody)->Unit(benchmark::kMillisecond);

// Skinning and drawing eight dressed racers in one headless 1280 x 720 frame of the race view.
void BM_DrawEightDressedRacers(benchmark::State& state) {
    SkinController* c = SkinController::Instance();
    AvatarController* list = AvatarController::Main();
    Screen::SetResolution(1280, 720);
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5.4f; // the race view, a little under 20 units wide
    cam->transform()->SetPosition({4.5f, 1.5f, -10});
    const char* outfits[8][3] = {{"Hair00", "BodyRunner", "LegsRunner"}, {"Hair01", "BodyScout", "LegsScout"},
                                 {"Hair02", "BodyNinja", "LegsNinja"},   {"Hair03", "BodyPirate", "LegsPirate"},
                                 {"Hair04", "BodyKnight", "LegsKnight"}, {"Hair05", "BodyRobot", "LegsRobot"},
                                 {"Hair06", "BodyViking", "LegsViking"}, {"Hair10", "BodySamurai", "LegsSamurai"}};
    size_t renderers = 0, triangles = 0;
    for (int i = 0; i < 8; ++i) {
        CharMesh* m = list->GenAvatarMeshByID(i == 7 ? 10 : i);
        Dress(c, m, {PartId(c, outfits[i][0]), PartId(c, outfits[i][1]), PartId(c, outfits[i][2])});
        m->transform()->SetPosition({i * 1.25f - 1.0f, (i % 3) * 0.6f, 0});
        m->SetSortingOrder(i * 10);
        for (Renderer* r : m->Renderers()) {
            ++renderers;
            if (auto* s = dynamic_cast<SkinnedMeshRenderer*>(r)) triangles += s->sharedMesh->triangles().size() / 3;
        }
    }
    state.counters["renderers"] = static_cast<double>(renderers);
    state.counters["triangles"] = static_cast<double>(triangles);
    for (auto _ : state) {
        World::Get().Frame(1.0 / 60.0);
        benchmark::DoNotOptimize(ScreenCapture::CaptureScreenshotAsTexture());
    }
}
BENCHMARK(BM_DrawEightDressedRacers)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Objects go before the process's statics do (a canvas of a manager deregisters itself on the way).
    World::Get().Clear();
    return 0;
}
