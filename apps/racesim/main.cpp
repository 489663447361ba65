// racesim: whole offline races of eight racers, headless, as fast as the CPU allows.
#include "apps/racesim/RaceSim.h"

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/prefs/PlayerPrefs.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Args {
    int races = 1;
    std::vector<int32_t> seeds;
    int level = -2; // -2: the levels in turn
    uint32_t base = 1;
    bool check = false;
    bool json = false;
    bool verbose = false;
    bool trace = false;
    double maxSeconds = 900.0;
    bool ok = true;
};

void Usage() {
    std::puts(
        "usage: racesim [--races N] [--seeds a,b,c,d,e,f,g] [--level K] [--seed S] [--check] [--json] [--verbose]\n"
        "  --races N     play N whole races, one after another (default 1)\n"
        "  --seeds LIST  the seven race seeds of one race to replay (with --level)\n"
        "  --level K     the level to race on (0, 1, 2; -1 the tutorial); default: the levels in turn\n"
        "  --seed S      the base the races' seeds are drawn from (default 1)\n"
        "  --check       play every race twice, each in a fresh world, and fail when anything differs\n"
        "  --json        one JSON object a line a race\n"
        "  --max-seconds T  a race still running after T game seconds fails (default 900)\n"
        "  --trace       every second of game time, each racer's place and state on standard error\n"
        "  --verbose     echo the engine's log");
}

bool ParseInt(const char* text, int& out) {
    int64_t v = 0;
    if (!text || !engine::ParseInt64(text, v) || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

bool ParseSeeds(const std::string& text, std::vector<int32_t>& out) {
    out.clear();
    size_t at = 0;
    while (at <= text.size()) {
        const size_t comma = text.find(',', at);
        const std::string part = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        int v = 0;
        if (!ParseInt(part.c_str(), v)) return false;
        out.push_back(v);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return static_cast<int>(out.size()) == RaceSim::kSeedCount;
}

Args Parse(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        auto fail = [&](const char* why) {
            std::fprintf(stderr, "racesim: %s %s\n", arg.c_str(), why);
            a.ok = false;
        };
        if (arg == "--races") {
            if (!ParseInt(next, a.races) || a.races < 1) fail("needs a whole number of races, at least 1");
            ++i;
        } else if (arg == "--seeds") {
            if (!next || !ParseSeeds(next, a.seeds)) fail("needs seven whole numbers separated by commas");
            ++i;
        } else if (arg == "--level") {
            if (!ParseInt(next, a.level) || a.level < -1 || a.level >= RaceSim::kLevelCount)
                fail("needs a level: -1 (the tutorial), 0, 1 or 2");
            ++i;
        } else if (arg == "--seed") {
            int v = 0;
            if (!ParseInt(next, v)) fail("needs a whole number");
            a.base = static_cast<uint32_t>(v);
            ++i;
        } else if (arg == "--max-seconds") {
            int v = 0;
            if (!ParseInt(next, v) || v < 1) fail("needs a whole number of seconds");
            a.maxSeconds = v;
            ++i;
        } else if (arg == "--check") {
            a.check = true;
        } else if (arg == "--json") {
            a.json = true;
        } else if (arg == "--trace") {
            a.trace = true;
        } else if (arg == "--verbose") {
            a.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            std::exit(0);
        } else {
            std::fprintf(stderr, "racesim: unknown option %s\n", arg.c_str());
            a.ok = false;
        }
    }
    if (!a.seeds.empty() && a.races != 1) {
        std::fprintf(stderr, "racesim: --seeds replays one race; --races must be 1\n");
        a.ok = false;
    }
    return a;
}

std::string SeedText(const std::vector<int32_t>& seeds) {
    std::string out;
    for (size_t i = 0; i < seeds.size(); ++i) out += (i ? "," : "") + engine::FormatInt(seeds[i]);
    return out;
}

nlohmann::json Json(const RaceSim::Result& r, int errors) {
    nlohmann::json places = nlohmann::json::array();
    for (const RaceSim::Racer& p : r.places)
        places.push_back({{"place", p.place},
                          {"name", p.name},
                          {"id", p.photonID},
                          {"player", p.local},
                          {"souls", p.souls},
                          {"gems", p.gems},
                          {"kills", p.kills},
                          {"deaths", p.deaths},
                          {"race_time", p.raceTime}});
    nlohmann::json out = {{"seeds", r.seeds},
                          {"level", r.level},
                          {"places", places},
                          {"game_seconds", r.gameSeconds},
                          {"wall_seconds", r.wallSeconds},
                          {"setup_seconds", r.setupSeconds},
                          {"frames", r.frames},
                          {"finished", r.finished},
                          {"logged_errors", errors}};
    if (!r.error.empty()) out["error"] = r.error;
    return out;
}

void PrintText(int index, const RaceSim::Result& r, int errors) {
    const double speed = r.wallSeconds > 0 ? r.gameSeconds / r.wallSeconds : 0.0;
    std::printf("race %d  level %d  seeds %s\n  %.2f s of game time in %.3f s (%.0fx real time, %lld frames; set-up "
                "%.2f s)%s\n",
                index + 1, r.level, SeedText(r.seeds).c_str(), r.gameSeconds, r.wallSeconds, speed, r.frames,
                r.setupSeconds, errors ? ("; " + std::to_string(errors) + " logged errors").c_str() : "");
    for (const RaceSim::Racer& p : r.places)
        std::printf("  %2d. %-12s %s souls %4d  gems %2d  kills %2d  deaths %2d  time %.2f\n", p.place, p.name.c_str(),
                    p.local ? "(player)" : "        ", p.souls, p.gems, p.kills, p.deaths, p.raceTime);
    if (!r.error.empty()) std::printf("  FAILED: %s\n", r.error.c_str());
}

// Eight places 1..8, each once.
bool AllPlaced(const RaceSim::Result& r, int racers) {
    if (static_cast<int>(r.places.size()) != racers) return false;
    for (int i = 0; i < racers; ++i)
        if (r.places[static_cast<size_t>(i)].place != i + 1) return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Args args = Parse(argc, argv);
    if (!args.ok) {
        Usage();
        return 2;
    }
    engine::Log::SetEcho(args.verbose);
    // A store of its own, removed at the end: races start from a new player's profile and touch no one's.
    char folderName[] = "/tmp/racesim-XXXXXX";
    if (!::mkdtemp(folderName)) {
        std::perror("racesim: no folder for the preference store");
        return 1;
    }
    const std::string folder = folderName;
    ::setenv("RUNNER_DATA_DIR", folder.c_str(), 1);
    engine::PlayerPrefs::Open(folder);

    const bool progress = args.races > 1;
    const bool tty = ::isatty(STDERR_FILENO);
    const auto runStart = std::chrono::steady_clock::now();
    int failed = 0;
    double gameTotal = 0, wallTotal = 0;
    RaceSim::Options options;
    options.maxGameSeconds = args.maxSeconds;
    options.trace = args.trace;
    for (int i = 0; i < args.races; ++i) {
        const std::vector<int32_t> seeds = args.seeds.empty() ? RaceSim::SeedsFor(args.base, i) : args.seeds;
        const int level = args.level != -2 ? args.level : i % RaceSim::kLevelCount;
        engine::Log::Clear();
        RaceSim::Result r = RaceSim::Play(seeds, level, options);
        const int errors = engine::Log::Count("");
        bool ok = r.finished && AllPlaced(r, options.racers);
        if (r.finished && !AllPlaced(r, options.racers)) r.error = "the race ended without eight places";
        if (args.check) {
            const RaceSim::Result again = RaceSim::Play(seeds, level, options);
            if (!again.SameRace(r)) {
                r.error += std::string(r.error.empty() ? "" : "; ") + "the replay in a fresh world differs";
                ok = false;
            }
        }
        if (!ok) ++failed;
        gameTotal += r.gameSeconds;
        wallTotal += r.wallSeconds;
        if (args.json)
            std::printf("%s\n", Json(r, errors).dump().c_str());
        else
            PrintText(i, r, errors);
        std::fflush(stdout);
        if (progress) {
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count();
            if (tty)
                std::fprintf(stderr, "\rracesim: %d/%d races, %d failed, %.1f s", i + 1, args.races, failed, elapsed);
            else if ((i + 1) % 10 == 0 || i + 1 == args.races)
                std::fprintf(stderr, "racesim: %d/%d races, %d failed, %.1f s\n", i + 1, args.races, failed, elapsed);
        }
    }
    if (progress && tty) std::fputc('\n', stderr);
    if (!args.json && args.races > 1)
        std::printf("%d races, %d failed; %.1f s of game time in %.2f s of racing (%.0fx real time)\n", args.races,
                    failed, gameTotal, wallTotal, wallTotal > 0 ? gameTotal / wallTotal : 0.0);
    RaceSim::FreshWorld();
    engine::PlayerPrefs::Close();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return failed ? 1 : 0;
}
