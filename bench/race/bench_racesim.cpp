// Whole races as racesim plays them: eight racers (seven bots and the player's racer on a bot brain) from
// the start to the last finish on the headless clock; the allocations of a race's steady state; and one
// drawn frame of a race at 1280 x 720 in the software path.
#include "apps/racesim/RaceSim.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cxxabi.h>
#include <execinfo.h>
#include <map>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <unistd.h>

#include "engine/prefs/PlayerPrefs.h"

// Every allocation of the process is counted, so a stretch of frames can be checked for allocations. With
// BENCH_ALLOC_SITES set, where the steady state's allocations come from is printed too.
namespace {
std::atomic<long long> gAllocations{0};
bool gSampling = false;
bool gInSample = false;
struct Site {
    void* frames[10];
    int depth;
};
std::vector<Site>* gSites = nullptr;

void Sample() {
    if (gInSample || !gSites || gSites->size() >= 20000) return;
    gInSample = true;
    Site site;
    site.depth = ::backtrace(site.frames, 10);
    gSites->push_back(site);
    gInSample = false;
}

void PrintSites() {
    std::map<std::string, int> counts;
    for (Site& site : *gSites) {
        char** names = ::backtrace_symbols(site.frames, site.depth);
        std::string key;
        for (int i = 2; i < site.depth && i < 8; ++i) {
            std::string n = names[i];
            const size_t open = n.find('('), plus = n.find('+', open);
            n = open != std::string::npos && plus != std::string::npos ? n.substr(open + 1, plus - open - 1) : n;
            int status = 0;
            char* pretty = abi::__cxa_demangle(n.c_str(), nullptr, nullptr, &status);
            std::string shown = status == 0 && pretty ? pretty : n;
            std::free(pretty);
            key += "  < " + shown.substr(0, 110) + "\n";
        }
        std::free(names);
        ++counts[key];
    }
    std::vector<std::pair<int, std::string>> sorted;
    for (auto& [k, v] : counts) sorted.push_back({v, k});
    std::sort(sorted.rbegin(), sorted.rend());
    for (size_t i = 0; i < sorted.size() && i < 25; ++i)
        std::fprintf(stderr, "%d allocations from\n%s", sorted[i].first, sorted[i].second.c_str());
}
} // namespace

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (gSampling) Sample();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

const std::vector<int32_t> kSeeds{1029384, -48213, 77777, 31337, -1000001, 424242, 9001};

// A store of its own for the races' profiles.
struct Store {
    std::string folder;
    Store() {
        char name[] = "/tmp/bench-racesim-XXXXXX";
        folder = ::mkdtemp(name) ? name : "/tmp";
        engine::PlayerPrefs::Open(folder);
    }
    ~Store() {
        engine::PlayerPrefs::Close();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

void WholeRace(benchmark::State& state) {
    engine::Log::SetEcho(false);
    Store store;
    const int level = static_cast<int>(state.range(0));
    double game = 0, wall = 0;
    long long frames = 0;
    int unfinished = 0;
    for (auto _ : state) {
        const RaceSim::Result r = RaceSim::Play(kSeeds, level);
        game += r.gameSeconds;
        wall += r.wallSeconds;
        frames += r.frames;
        unfinished += r.finished ? 0 : 1;
    }
    state.counters["game_s"] = game / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = wall > 0 ? game / wall : 0;
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["unfinished"] = unfinished;
}
BENCHMARK(WholeRace)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

// Allocations per frame from 10 s to 25 s into a race, when every racer runs and the road is laid ahead.
void SteadyStateAllocations(benchmark::State& state) {
    engine::Log::SetEcho(false);
    Store store;
    const int level = static_cast<int>(state.range(0));
    double perFrame = 0;
    long long worst = 0;
    for (auto _ : state) {
        RaceSim::Options options;
        options.maxGameSeconds = 25.0;
        double start = 0;
        long long before = 0, frames = 0, last = 0;
        options.afterStart = [&] { start = engine::Time::time(); };
        options.everyFrame = [&] {
            const double t = engine::Time::time() - start;
            const long long now = gAllocations.load();
            if (t >= 10.0) {
                gSampling = gSites != nullptr && t < 12.0;
                if (frames == 0)
                    before = now;
                else
                    worst = std::max(worst, now - last);
                ++frames;
            }
            last = gAllocations.load();
        };
        if (std::getenv("BENCH_ALLOC_SITES")) gSites = new std::vector<Site>();
        RaceSim::Play(kSeeds, level, options);
        gSampling = false;
        if (gSites) {
            PrintSites();
            delete gSites;
            gSites = nullptr;
        }
        perFrame = frames > 1 ? static_cast<double>(last - before) / static_cast<double>(frames - 1) : 0;
    }
    state.counters["allocs_per_frame"] = perFrame;
    state.counters["worst_frame"] = static_cast<double>(worst);
}
BENCHMARK(SteadyStateAllocations)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

// One drawn race frame at 1280 x 720: 2 s into the race (all eight racers in view, just off the line) and
// 15 s in (the pack spread over the road, the road laid ahead).
void DrawnRaceFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    Store store;
    engine::Screen::SetResolution(1280, 720);
    RaceSim::Options options;
    options.maxGameSeconds = static_cast<double>(state.range(0));
    RaceSim::Play(kSeeds, 0, options); // the world stays as the race left it
    engine::RenderSystem& render = engine::RenderSystem::Get();
    render.DrawScreenImage(); // warm
    // BENCH_FRAME_PNG=file.png keeps the drawn frame to look at.
    if (const char* png = std::getenv("BENCH_FRAME_PNG"))
        render.screenImage().SavePNG(std::string(png) + "-" + std::to_string(state.range(0)) + "s.png");
    for (auto _ : state) benchmark::DoNotOptimize(render.DrawScreenImage().width());
    state.counters["renderers"] = render.stats().renderers;
    state.counters["triangles"] = static_cast<double>(render.stats().triangles);
    RaceSim::FreshWorld();
}
BENCHMARK(DrawnRaceFrame)->Arg(2)->Arg(15)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
