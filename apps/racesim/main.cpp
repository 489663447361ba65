// racesim: whole offline races of eight racers, headless, as fast as the CPU allows.
#include "apps/racesim/OnlineClient.h"
#include "apps/racesim/OnlineRace.h"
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

// Parse fills this from the command line and main reads it to pick one of three modes: a single
// client, an online race, or offline races. Parse only ever turns ok from true to false, so one
// bad flag is remembered while the rest of the line is still read; main then prints the usage and
// returns 2.
struct Args {
    int races = 1;
    std::vector<int32_t> seeds;
    // Parse refuses -2 from the command line, so it can only mean that --level was not given. The
    // client and online modes turn it into level 0.
    int level = -2; // -2: the levels in turn
    uint32_t base = 1;
    bool check = false;
    bool json = false;
    bool verbose = false;
    bool trace = false;
    double maxSeconds = 900.0;
    // Tells a given 900 from the default 900. A client or an online race keeps its own limit
    // unless the flag was given; offline races use maxSeconds either way.
    bool maxSecondsSet = false;
    // Online: the race across processes through a room server racesim starts.
    int online = 0;
    double loss = 0.0;
    bool killClient = false;
    // Negative means the server is left running. 0 is a time the flag accepts, so it cannot stand
    // for "off".
    double killServer = -1.0;
    double maxDistance = 4.0;
    double speed = 1.0;
    std::string roomserver;
    std::string dump;
    // One client of an online race (racesim starts these itself).
    bool client = false;
    OnlineClient::Options clientOptions;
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
        "  --verbose     echo the engine's log\n"
        "online races (through a room server racesim starts on loopback):\n"
        "  --online N    N client processes of the whole game, each its own racer, bots filling the room;\n"
        "                prints whether what they saw agrees (exit code 1 when not); with --level, --seed, --json\n"
        "  --loss P      each client drops P %% of what the server sends it (the setting net.loss_percent)\n"
        "  --kill-client kill the first client but the master whose racer finishes; the others must show its\n"
        "                bot copy on its place\n"
        "  --kill-server S  kill the server S seconds into the race; every client must be back on the main\n"
        "                menu with \"Disconnected\" and its saved progress whole\n"
        "  --max-distance D  how far along the road a remote racer may be from its owner (default 4)\n"
        "  --speed F     the race runs F times the phone's frame rate on the wall clock, its state\n"
        "                streams F times as often (default 1; the lobby keeps the phone's pace)\n"
        "  --dump FILE   every client's whole report (samples, road, devices) as one JSON array\n"
        "  --roomserver PATH  the server program (default: apps/roomserver/roomserver beside racesim)");
}

// Reads into 64 bits first, so a number beyond int is refused instead of wrapped: 3000000000 gives
// false. A null text is refused too, which lets callers pass the next argument without looking
// whether there is one. On failure out keeps its old value.
bool ParseInt(const char* text, int& out) {
    int64_t v = 0;
    if (!text || !engine::ParseInt64(text, v) || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// Reads the parts between commas and succeeds only when every part is a whole number and their
// count is right. After a failure out may hold the parts read so far.
bool ParseSeeds(const std::string& text, std::vector<int32_t>& out) {
    out.clear();
    size_t at = 0;
    // The end itself is included, so that the empty part after a trailing comma, or an empty text,
    // still goes to ParseInt instead of being dropped unseen.
    while (at <= text.size()) {
        const size_t comma = text.find(',', at);
        // With "12,34" the first pass finds the comma at 2 and takes two characters, "12"; the
        // second starts at 3, finds no comma and takes the rest, "34".
        const std::string part = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        int v = 0;
        if (!ParseInt(part.c_str(), v)) return false;
        out.push_back(v);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return static_cast<int>(out.size()) == RaceSim::kSeedCount;
}

// The options racesim gives the clients it starts.
bool ParseClientOption(const std::string& arg, const char* next, Args& a, int& i) {
    // The result says whether the flag belongs here, not whether its value was good; a bad value
    // shows in a.ok. Parse calls this as the condition of an empty branch, so false sends it on to
    // the flags listed after that branch.
    OnlineClient::Options& c = a.clientOptions;
    // ParseInt stores the number before the range is checked, so one out of range stays in the
    // options. Clearing a.ok is what keeps main from using it.
    auto number = [&](int& out, int low, int high) {
        if (!ParseInt(next, out) || out < low || out > high) {
            std::fprintf(stderr, "racesim: %s needs a whole number %d to %d\n", arg.c_str(), low, high);
            a.ok = false;
        }
        // i is Parse's own loop index. It moves past the value even when that was bad, or the loop
        // would take the value for a flag.
        ++i;
    };
    int v = 0;
    if (arg == "--client") {
        a.client = true;
        return true;
    }
    if (arg == "--index") {
        number(c.index, 0, 7);
    } else if (arg == "--players") {
        number(c.players, 1, 8);
    } else if (arg == "--port") {
        // Read as an int first, because the port field has 16 bits: the range check has to see
        // 70000 before the cast would make it 4464.
        number(v, 1, 65535);
        c.port = static_cast<uint16_t>(v);
    } else if (arg == "--http-port") {
        number(c.httpPort, -1, 65535);
    } else if (arg == "--data") {
        if (!next) a.ok = false;
        // A std::string must not be built from a null pointer, so a missing value becomes an empty
        // text.
        c.dataDir = next ? next : "";
        ++i;
    } else {
        return false;
    }
    return true;
}

// Walks the arguments once; each flag with a value reads next and moves i past it. An error does
// not end the loop, so one run reports several bad flags. Rules between flags are checked after
// the loop, since flags may come in any order.
Args Parse(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Null at the last argument. ParseInt copes with that itself; the other readers test next
        // before they use it.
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
            // A negative seed wraps around, so -1 becomes 4294967295. Seeds above 2147483647 have
            // to be given this way, as ParseInt refuses them.
            a.base = static_cast<uint32_t>(v);
            ++i;
        } else if (arg == "--max-seconds") {
            int v = 0;
            if (!ParseInt(next, v) || v < 1) fail("needs a whole number of seconds");
            a.maxSeconds = v;
            a.maxSecondsSet = true;
            ++i;
        } else if (arg == "--online") {
            if (!ParseInt(next, a.online) || a.online < 1 || a.online > 8) fail("needs a number of clients, 1 to 8");
            ++i;
        } else if (arg == "--loss") {
            double v = 0;
            // Written as "not inside the range" so that a NaN, for which every comparison is
            // false, is refused as well. 0 is allowed, 100 is not.
            if (!next || !engine::ParseDouble(next, v) || !(v >= 0.0 && v < 100.0)) fail("needs a share 0 to 99.9");
            a.loss = v;
            ++i;
        } else if (arg == "--kill-client") {
            a.killClient = true;
        } else if (arg == "--kill-server") {
            int v = 0;
            if (!ParseInt(next, v) || v < 0) fail("needs a whole number of seconds");
            a.killServer = v;
            ++i;
        } else if (arg == "--max-distance") {
            double v = 0;
            if (!next || !engine::ParseDouble(next, v) || !(v > 0.0)) fail("needs a distance above 0");
            a.maxDistance = v;
            ++i;
        } else if (arg == "--speed") {
            double v = 0;
            // The negated form refuses a NaN here too; both ends, 0.25 and 8, are allowed.
            if (!next || !engine::ParseDouble(next, v) || !(v >= 0.25 && v <= 8.0)) fail("needs a factor 0.25 to 8");
            a.speed = v;
            ++i;
        } else if (arg == "--dump") {
            if (!next) fail("needs a file");
            a.dump = next ? next : "";
            ++i;
        } else if (arg == "--roomserver") {
            if (!next) fail("needs a path");
            a.roomserver = next ? next : "";
            ++i;
        } else if (ParseClientOption(arg, next, a, i)) {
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
            // Ends the process at once with code 0, even when an earlier flag was bad, because
            // main never gets to look at ok.
            std::exit(0);
        } else {
            std::fprintf(stderr, "racesim: unknown option %s\n", arg.c_str());
            a.ok = false;
        }
    }
    // Only the number of races is looked at, so an explicit --races 1 passes with --online.
    if (a.online > 0 && (a.check || !a.seeds.empty() || a.races != 1)) {
        std::fprintf(stderr, "racesim: --online plays one race; --check, --seeds and --races are offline only\n");
        a.ok = false;
    }
    // A client is let through because it takes --loss itself: main copies it into the client's
    // options. The kill time is compared with >= 0, as 0 is a given value.
    if (a.online == 0 && !a.client && (a.loss > 0 || a.killClient || a.killServer >= 0)) {
        std::fprintf(stderr, "racesim: --loss, --kill-client and --kill-server need --online N\n");
        a.ok = false;
    }
    // The one list would be used for every race of the run, so more than one race could only
    // repeat it.
    if (!a.seeds.empty() && a.races != 1) {
        std::fprintf(stderr, "racesim: --seeds replays one race; --races must be 1\n");
        a.ok = false;
    }
    return a;
}

// Gives the form --seeds reads, as in "3,-5,12", so the seeds of a printed race can be pasted back
// to replay it.
std::string SeedText(const std::vector<int32_t>& seeds) {
    std::string out;
    for (size_t i = 0; i < seeds.size(); ++i) out += (i ? "," : "") + engine::FormatInt(seeds[i]);
    return out;
}

// errors is the log count main took after the race's first play; it is passed in because the
// result does not carry it.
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
    // The key is present only when there is a reason to give. It can stand beside "finished":
    // true, since main also writes an error for wrong places or a replay that differs.
    if (!r.error.empty()) out["error"] = r.error;
    return out;
}

void PrintText(int index, const RaceSim::Result& r, int errors) {
    // A race that failed before its wall clock ran has 0 seconds here, and shows a speed of 0
    // instead of dividing by zero.
    const double speed = r.wallSeconds > 0 ? r.gameSeconds / r.wallSeconds : 0.0;
    // The text built for the logged errors is a temporary that lives until the whole printf call
    // ends, so its c_str() stays valid while it is printed.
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
    // The size is compared first, which keeps the loop's index inside the list. The loop wants
    // place i + 1 at position i, so the list must be in finish order as well: 2, 1, 3 fails
    // although no place is missing.
    if (static_cast<int>(r.places.size()) != racers) return false;
    for (int i = 0; i < racers; ++i)
        if (r.places[static_cast<size_t>(i)].place != i + 1) return false;
    return true;
}

} // namespace

// The client mode is tested before the online mode, and both return before the offline set-up.
// Exit code 2 means a command line that cannot be used, 1 a failed race or set-up and 0 success;
// in client mode the code is whatever OnlineClient::Run returns.
int main(int argc, char** argv) {
    Args args = Parse(argc, argv);
    if (!args.ok) {
        Usage();
        return 2;
    }
    if (args.client) {
        OnlineClient::Options c = args.clientOptions;
        c.level = args.level == -2 ? 0 : args.level;
        c.seed = args.base;
        c.lossPercent = args.loss;
        c.speed = args.speed;
        c.verbose = args.verbose;
        if (args.maxSecondsSet) c.maxSeconds = args.maxSeconds;
        // Checked here and not in Parse, which accepts --client without them.
        if (c.port == 0 || c.dataDir.empty()) {
            std::fprintf(stderr, "racesim: --client needs --port and --data\n");
            return 2;
        }
        return OnlineClient::Run(c);
    }
    if (args.online > 0) {
        OnlineRace::Options o;
        o.clients = args.online;
        o.level = args.level == -2 ? 0 : args.level;
        o.seed = args.base;
        o.lossPercent = args.loss;
        o.killClient = args.killClient;
        o.killServerAfter = args.killServer;
        o.maxDistance = args.maxDistance;
        if (args.maxSecondsSet) o.maxSeconds = args.maxSeconds;
        o.roomserver = args.roomserver;
        o.dump = args.dump;
        o.speed = args.speed;
        std::error_code ec;
        // On Linux this link leads to the running program whatever the working directory is. With
        // the error_code form a failure gives an empty path instead of an exception, and argv[0]
        // is used then.
        o.self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        if (o.self.empty()) o.self = argv[0];
        o.verbose = args.verbose;
        const OnlineRace::Result r = OnlineRace::Run(o);
        if (args.json)
            std::printf("%s\n", OnlineRace::Json(r).dump().c_str());
        else
            OnlineRace::PrintText(r);
        // Clients that agree are not enough: a race that reports an error fails as well.
        return r.agree && r.error.empty() ? 0 : 1;
    }
    engine::Log::SetEcho(args.verbose);
    // A store of its own, removed at the end: races start from a new player's profile and touch no one's.
    char folderName[] = "/tmp/racesim-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so folderName has to be a writable array and
    // not a pointer to a literal.
    if (!::mkdtemp(folderName)) {
        std::perror("racesim: no folder for the preference store");
        return 1;
    }
    const std::string folder = folderName;
    ::setenv("RUNNER_DATA_DIR", folder.c_str(), 1);
    engine::PlayerPrefs::Open(folder);

    const bool progress = args.races > 1;
    // On a terminal one progress line is rewritten in place. Otherwise a line is printed after
    // every tenth race and after the last, so 25 races give lines at 10, 20 and 25.
    const bool tty = ::isatty(STDERR_FILENO);
    const auto runStart = std::chrono::steady_clock::now();
    int failed = 0;
    double gameTotal = 0, wallTotal = 0;
    RaceSim::Options options;
    options.maxGameSeconds = args.maxSeconds;
    options.trace = args.trace;
    for (int i = 0; i < args.races; ++i) {
        // Drawn from the base and the index alone, so race i has the same seeds however many races
        // the run has.
        const std::vector<int32_t> seeds = args.seeds.empty() ? RaceSim::SeedsFor(args.base, i) : args.seeds;
        // Without --level, races 0 to 4 run on levels 0, 1, 2, 0, 1. Replaying the fifth race by
        // its seeds therefore needs --level 1, since alone it would be race 0 on level 0.
        const int level = args.level != -2 ? args.level : i % RaceSim::kLevelCount;
        // Emptied before each race so that the count below belongs to this race alone.
        engine::Log::Clear();
        RaceSim::Result r = RaceSim::Play(seeds, level, options);
        // Taken before the --check replay, whose own messages would otherwise be counted too.
        const int errors = engine::Log::Count("");
        bool ok = r.finished && AllPlaced(r, options.racers);
        // Play saw this race as finished, so the reason for the failure has to be added here.
        if (r.finished && !AllPlaced(r, options.racers)) r.error = "the race ended without eight places";
        if (args.check) {
            const RaceSim::Result again = RaceSim::Play(seeds, level, options);
            // SameRace compares neither the wall and set-up times, which differ from run to run,
            // nor error, so the text set just above cannot make two equal races look different.
            if (!again.SameRace(r)) {
                // Joined to an earlier reason with "; ", so a race can report both wrong places
                // and a differing replay.
                r.error += std::string(r.error.empty() ? "" : "; ") + "the replay in a fresh world differs";
                ok = false;
            }
        }
        if (!ok) ++failed;
        // The totals take in the first play only. The elapsed time in the progress line runs from
        // runStart and so also covers set-up and replays.
        gameTotal += r.gameSeconds;
        wallTotal += r.wallSeconds;
        if (args.json)
            std::printf("%s\n", Json(r, errors).dump().c_str());
        else
            PrintText(i, r, errors);
        // Output to a pipe or file is held in a buffer, so without this a reader would not see
        // each race as it ends.
        std::fflush(stdout);
        if (progress) {
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count();
            if (tty)
                std::fprintf(stderr, "\rracesim: %d/%d races, %d failed, %.1f s", i + 1, args.races, failed, elapsed);
            else if ((i + 1) % 10 == 0 || i + 1 == args.races)
                std::fprintf(stderr, "racesim: %d/%d races, %d failed, %.1f s\n", i + 1, args.races, failed, elapsed);
        }
    }
    // The rewritten progress line has no line break of its own; this keeps later output from
    // landing on it.
    if (progress && tty) std::fputc('\n', stderr);
    // Left out with --json, where each line of output has to be one race's object.
    if (!args.json && args.races > 1)
        std::printf("%d races, %d failed; %.1f s of game time in %.2f s of racing (%.0fx real time)\n", args.races,
                    failed, gameTotal, wallTotal, wallTotal > 0 ? gameTotal / wallTotal : 0.0);
    // The order matters: FreshWorld empties the preference store and so comes while it is open,
    // and the folder is removed only after the store is closed.
    RaceSim::FreshWorld();
    engine::PlayerPrefs::Close();
    std::error_code ignored;
    // With the error_code form a folder that cannot be removed neither throws nor changes the exit
    // code.
    std::filesystem::remove_all(folder, ignored);
    return failed ? 1 : 0;
}
