// Drawing one headless frame of a busy race screen: 500 shapes and 8 skinned figures at 1280 x 720.
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Puppet.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// Starts from an empty world and fills it the same way on each call. The returned puppets belong
// to the world, so the pointers are dead once it is cleared.
std::vector<Puppet*> BuildScene(int shapes, int figures) {
    World::Get().Clear();
    Screen::SetResolution(1280, 720);
    auto* camGo = GameObject::Create("Camera");
    camGo->transform()->SetPosition({0, 3, -14.4f});
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 40;
    // The fixed seed gives each run the same numbers, so timings of two runs compare the same
    // picture.
    RandomStream rnd(7);
    for (int i = 0; i < shapes; ++i) {
        auto* go = GameObject::Create("Shape");
        // Braced values are evaluated left to right, so x, y and z take the stream's numbers in
        // that order. Adding or removing a draw shifts everything after it and changes the scene.
        go->transform()->SetPosition({rnd.Range(-9.0f, 9.0f), rnd.Range(-2.0f, 8.0f), rnd.Range(-1.0f, 20.0f)});
        go->transform()->SetEulerAngles({0, 0, rnd.Range(0.0f, 90.0f)});
        auto* s = go->AddComponent<ShapeRenderer>();
        s->shape = static_cast<ShapeKind>(i % 5);
        s->size = {rnd.Range(0.3f, 1.5f), rnd.Range(0.3f, 1.5f)};
        s->cornerRadius = 0.15f;
        s->points = {{-0.5f, -0.4f}, {0.6f, -0.3f}, {0.2f, 0.1f}, {0.5f, 0.6f}, {-0.4f, 0.5f}};
        s->lineWidth = 0.12f;
        // The different divisors here and below mix the features over the shapes instead of tying
        // them together: of 500 shapes, 125 are translucent, 167 have a gradient and 72 glow.
        s->color = Color(rnd.value(), rnd.value(), rnd.value(), i % 4 == 0 ? 0.7f : 1.0f);
        s->gradient = i % 3 == 0 ? GradientMode::Vertical : GradientMode::None;
        s->gradientColor = Color::white;
        if (i % 7 == 0) s->glowWidth = 0.2f;
        if (i % 5 == 1) s->topEdgeWidth = 0.1f;
        if (i % 6 == 2) s->outlineWidth = 0.04f;
    }
    std::vector<Puppet*> puppets;
    for (int i = 0; i < figures; ++i) {
        auto* go = GameObject::Create("Runner");
        // Eight figures stand from x -8 to 7.4, slightly nearer the camera than the plane z = 0.
        go->transform()->SetPosition({-8.0f + i * 2.2f, 0.0f, -0.1f});
        puppets.push_back(go->AddComponent<Puppet>());
    }
    return puppets;
}

// Swings the limbs as a run cycle would, so every frame really deforms the meshes.
void Pose(const std::vector<Puppet*>& puppets, float t) {
    for (size_t i = 0; i < puppets.size(); ++i) {
        // One radian of phase per figure keeps them out of step. A full swing takes 2 pi / 9,
        // about 0.7 s or 42 frames, and the lower leg moves between -80 and -20 degrees.
        float s = std::sin(t * 9.0f + static_cast<float>(i));
        puppets[i]->SetBoneAngle("UpperLeg.R", 40 * s);
        puppets[i]->SetBoneAngle("UpperLeg.L", -40 * s);
        puppets[i]->SetBoneAngle("LowerLeg.R", -50 + 30 * s);
        puppets[i]->SetBoneAngle("UpperArm.R", -45 * s);
        puppets[i]->SetBoneAngle("UpperArm.L", 45 * s);
    }
}

void BM_DrawFrame(benchmark::State& state) {
    auto puppets = BuildScene(500, 8);
    float t = 0;
    for (auto _ : state) {
        // Time moves on by a fixed step per iteration, not by the wall clock, so the poses do not
        // depend on how fast the machine is.
        Pose(puppets, t += 1.0f / 60.0f);
        const Texture2D& img = RenderSystem::Get().DrawScreenImage();
        benchmark::DoNotOptimize(img.rows());
    }
    // Read after the loop and before the world is cleared, so the counters describe a frame of
    // this scene.
    state.counters["triangles"] = static_cast<double>(RenderSystem::Get().stats().triangles);
    state.counters["renderers"] = RenderSystem::Get().stats().renderers;
    World::Get().Clear();
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond);

// The same without smoothed edges: what the soft rims cost.
void BM_DrawFrameHardEdges(benchmark::State& state) {
    // The feather is a setting of the shared render system, so it is put back to 1 afterwards;
    // otherwise benchmarks run later would draw hard edges too.
    RenderSystem::Get().SetFeather(0.0f);
    BM_DrawFrame(state);
    RenderSystem::Get().SetFeather(1.0f);
}
BENCHMARK(BM_DrawFrameHardEdges)->Unit(benchmark::kMillisecond);

void BM_SkinEightFigures(benchmark::State& state) {
    auto puppets = BuildScene(0, 8);
    float t = 0;
    for (auto _ : state) {
        Pose(puppets, t += 1.0f / 60.0f);
        // The skin is updated directly and nothing is drawn, which leaves posing and deforming as
        // the measured work.
        for (Puppet* p : puppets) p->body()->UpdateSkin();
        benchmark::DoNotOptimize(puppets[0]->body()->skinnedVertices().data());
    }
    // The count is taken from the first figure and multiplied by the eight that BuildScene was
    // asked for; change both numbers together.
    state.counters["vertices"] = 8.0 * static_cast<double>(puppets[0]->body()->sharedMesh->vertices.size());
    World::Get().Clear();
}
BENCHMARK(BM_SkinEightFigures)->Unit(benchmark::kMicrosecond);

void BM_SkyGradient(benchmark::State& state) {
    // Needs no world or camera: it fills the same 921,600 pixels over and over.
    Texture2D img(1280, 720);
    Rasterizer r(img);
    for (auto _ : state) {
        r.ClearGradient(Color32(58, 120, 216, 255), Color32(255, 226, 188, 255));
        benchmark::DoNotOptimize(img.rows());
    }
}
BENCHMARK(BM_SkyGradient)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
