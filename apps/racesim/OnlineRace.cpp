/*
 * Runs one online race in several processes on this machine and judges whether the clients lived
 * through the same race. Run starts a room server and one child process per client; lines of text
 * on pipes bring the clients' progress in and carry "connect" and "leave" out. PollChildren
 * gathers the lines and a handler inside Run turns them into flags on each Client, which decide
 * the next step. The order matters: all boot, the first makes the room, the rest join, and they
 * leave together once the results are in. The reports are then compared with the first good one,
 * each comparison becoming a named check.
 */
#include "apps/racesim/OnlineRace.h"

#include "apps/racesim/OnlineClient.h"
#include "engine/core/Numbers.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/DeviceId.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <poll.h>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using json = nlohmann::json;

// The steady clock does not follow changes of the system time, so these can't stretch or cut the
// bounds measured with it.
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// A child process with its standard output on a pipe, read a line at a time.
struct Child {
    // Stays at -1 until Start, and is -1 again if the fork failed; Kill and Reap then do nothing.
    int pid = -1;
    // The read end of the child's output. It falls back to -1 once the pipe has closed, which Run
    // takes to mean that the child is gone.
    int fd = -1;
    int in = -1; // its standard input
    // The start of a line whose newline has not arrived yet.
    std::string buffer;
    // Whole lines without their newline. The list only grows; a reader keeps its own count of what
    // it has handled.
    std::vector<std::string> lines;
    // Set once waitpid has collected the child. From then on the system may give its pid to
    // another process, so it must not be signalled again.
    bool ended = false;
    int status = -1;

    // Makes both pipes before forking and closes them again on failure. True means that the fork
    // worked, not that the program ran: if execv fails, the child leaves with 127 and the parent
    // sees its output close without a line.
    bool Start(const std::vector<std::string>& args, bool quiet = false) {
        int out[2], input[2];
        if (pipe(out) != 0) return false;
        if (pipe(input) != 0) {
            close(out[0]);
            close(out[1]);
            return false;
        }
        pid = fork();
        if (pid == 0) {
            // The copies on the standard descriptors survive execv; the originals are closed
            // below. A child that kept the write end of its own input would never see that input
            // end.
            dup2(out[1], STDOUT_FILENO);
            dup2(input[0], STDIN_FILENO);
            if (quiet)
                if (const int null = open("/dev/null", O_WRONLY); null >= 0) dup2(null, STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            close(input[0]);
            close(input[1]);
            std::vector<char*> argv;
            // execv wants mutable pointers and a null at the end. The strings belong to args,
            // which outlives the call. It does not search PATH, so the first argument has to be a
            // path.
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached just when execv failed. _Exit skips the destructors and output buffers
            // copied from the parent, which must not run twice.
            std::_Exit(127);
        }
        // The parent has to drop its copy of the write end, or the output would never report its
        // end after the child has gone.
        close(out[1]);
        close(input[0]);
        if (pid < 0) {
            close(out[0]);
            close(input[1]);
            return false;
        }
        fd = out[0];
        in = input[1];
        return true;
    }
    // Does nothing for a child that was not started. A failed write is ignored, because the child
    // may have left; Run ignores SIGPIPE, so this can't end the parent.
    void Write(const std::string& line) {
        if (in < 0) return;
        const std::string text = line + "\n";
        [[maybe_unused]] const ssize_t n = write(in, text.data(), text.size());
    }
    // Reads what has arrived; false once the pipe is closed.
    bool Read() {
        // Makes a single read call, which would block on an empty pipe; PollChildren calls it when
        // there is something to collect.
        if (fd < 0) return false;
        char chunk[65536];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        // A signal cut the call short: nothing was read, yet the pipe is still open.
        if (n < 0 && errno == EINTR) return true;
        // Zero is the end of the output. Text without a newline stays in buffer and never becomes
        // a line.
        if (n <= 0) {
            close(fd);
            fd = -1;
            return false;
        }
        buffer.append(chunk, static_cast<size_t>(n));
        // A chunk may hold several lines or end inside one: "run 1\nru" adds "run 1" and keeps
        // "ru" for the next chunk.
        for (size_t at; (at = buffer.find('\n')) != std::string::npos;) {
            lines.push_back(buffer.substr(0, at));
            buffer.erase(0, at + 1);
        }
        return true;
    }
    void Kill() {
        if (pid > 0 && !ended) kill(pid, SIGKILL);
    }
    // With wait it blocks until the child has exited, so Kill should come first; without it, it
    // just looks.
    void Reap(bool wait) {
        if (pid <= 0 || ended) return;
        if (waitpid(pid, &status, wait ? 0 : WNOHANG) == pid) ended = true;
    }
    // Killing before waiting keeps this from hanging and leaves no zombie behind. A Child must not
    // be copied: the copy's end would kill the process and close descriptors the original still
    // uses.
    ~Child() {
        Kill();
        Reap(true);
        if (fd >= 0) close(fd);
        if (in >= 0) close(in);
    }
};

// Waits on every open pipe for up to ms and reads what came.
void PollChildren(std::vector<Child*> children, int ms) {
    // fds and owners grow in step, so an index into one fits the other even though closed children
    // are skipped.
    std::vector<pollfd> fds;
    std::vector<Child*> owners;
    for (Child* c : children)
        if (c->fd >= 0) {
            fds.push_back({c->fd, POLLIN, 0});
            owners.push_back(c);
        }
    // With no pipe open this is a plain sleep, which keeps the calling loops from spinning.
    if (fds.empty()) {
        poll(nullptr, 0, ms);
        return;
    }
    if (poll(fds.data(), fds.size(), ms) <= 0) return;
    // A hang-up counts as well as data: Read then meets the end of the pipe and marks it closed.
    for (size_t i = 0; i < fds.size(); ++i)
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) owners[i]->Read();
}

// Splits at any run of white space, so a blank line gives an empty list, which the handler skips.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Goes from the program's folder to its sibling: "/b/apps/racesim/racesim" leads to
// "/b/apps/roomserver/roomserver".
std::string DefaultServer(const std::string& self) {
    const std::filesystem::path dir = std::filesystem::path(self).parent_path();
    return (dir.parent_path() / "roomserver" / "roomserver").string();
}

// One client's process and what its lines have told so far. Run holds these by pointer, so the
// Child inside keeps one owner and one address while the list grows.
struct Client {
    Child child;
    json result; // null until its report came
    json final;  // the roster as it was when it left the finish panel
    bool sawLeaver = false;
    bool killed = false;
    bool ready = false, inRoom = false, master = false, started = false, booked = false, left = false,
         endScreen = false;
    // Its place when it booked and how many racers were still on the road; the bot copy of a
    // killed client must hold the same place.
    int bookedPlace = 0, runningAtBooking = 0;
    int runSeconds = 0;
};

// Passed checks are recorded too; Run folds them all into the verdict at its end.
void Add(OnlineRace::Result& r, const std::string& name, bool ok, const std::string& detail) {
    r.checks.push_back({name, ok, detail});
}

// Writes a fixed number of digits, so Fixed(0.5, 3) is "0.500"; used for messages and for numbers
// on a client's command line.
std::string Fixed(double v, int digits = 2) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

// (name, place) in finish order: the bot copy of a leaver carries its name and place under a new id.
std::vector<std::pair<std::string, int>> NamedPlaces(const json& places) {
    std::vector<std::pair<std::string, int>> out;
    for (const json& p : places) out.emplace_back(p.value("name", ""), p.value("place", 0));
    return out;
}

} // namespace

// Trouble in setting up the race goes into error and ends the run without a verdict on the
// clients, while a difference between clients becomes a failed check and the remaining checks
// still run.
OnlineRace::Result OnlineRace::Run(const Options& o) {
    // The bound maxSeconds counts from here, so it covers starting the server and the clients'
    // boot as well as the race.
    const Clock::time_point start = Clock::now();
    Result r;
    std::signal(SIGPIPE, SIG_IGN); // a client that died closes its input
    // mkdtemp writes the chosen name over the X's, so this must be an array that can be changed,
    // not a pointer to a literal.
    char folderName[] = "/tmp/racesim-online-XXXXXX";
    if (!::mkdtemp(folderName)) {
        r.error = "no folder for the clients' stores";
        return r;
    }
    const std::filesystem::path folder = folderName;

    // The server, on a free port; it says where once it listens.
    Child server;
    const std::string serverPath = o.roomserver.empty() ? DefaultServer(o.self) : o.roomserver;
    if (!server.Start({serverPath, "--bind", "127.0.0.1", "--port", "0", "--http-bind", "127.0.0.1", "--http-port", "0",
                       "--max-per-address", "0", "--quiet"},
                      !o.verbose)) {
        r.error = "the room server " + serverPath + " did not start";
        return r;
    }
    unsigned udp = 0;
    int http = -1;
    while (Since(start) < 30.0 && server.fd >= 0 && server.lines.empty()) PollChildren({&server}, 100);
    // The wait above ends at the first line, at a closed pipe or after 30 seconds. That first line
    // must yield both numbers, as the clients are given these ports.
    if (server.lines.empty() ||
        std::sscanf(server.lines[0].c_str(), "roomserver ready udp=%u http=%d", &udp, &http) != 2) {
        r.error = "the room server " + serverPath + " did not say it listens";
        return r;
    }

    std::vector<std::unique_ptr<Client>> clients;
    // Gives each client its own folder, so the stores don't mix, and the same seed; the index
    // tells them apart. A failed start is noted in error, which stops further spawning.
    auto spawn = [&](int index) {
        auto c = std::make_unique<Client>();
        const std::filesystem::path data = folder / ("client" + std::to_string(index + 1));
        std::filesystem::create_directories(data);
        std::vector<std::string> args = {o.self,          "--client",
                                         "--index",       std::to_string(index),
                                         "--players",     std::to_string(o.clients),
                                         "--level",       std::to_string(o.level),
                                         "--port",        std::to_string(udp),
                                         "--http-port",   std::to_string(http),
                                         "--seed",        std::to_string(o.seed),
                                         "--data",        data.string(),
                                         "--max-seconds", engine::FormatInt(static_cast<int64_t>(o.maxSeconds))};
        if (o.lossPercent > 0) {
            args.push_back("--loss");
            args.push_back(Fixed(o.lossPercent, 3));
        }
        if (o.verbose) args.push_back("--verbose");
        if (o.speed != 1.0) {
            args.push_back("--speed");
            args.push_back(Fixed(o.speed, 3));
        }
        if (!c->child.Start(args)) r.error = "client " + std::to_string(index + 1) + " did not start";
        // Added even after a failed start, so a position in the list is the index the client was
        // given.
        clients.push_back(std::move(c));
    };
    auto children = [&] {
        std::vector<Child*> out;
        for (auto& c : clients) out.push_back(&c->child);
        return out;
    };
    // Reads each client's new lines and acts on them.
    std::vector<size_t> seen;
    // Both deeds happen once, though the conditions for them stay true in later rounds.
    bool serverKilled = false, leaveSent = false;
    // Seconds since start at which all results were first in, or -1 until then.
    double allResultsAt = -1.0;
    int killedIndex = -1;
    // Takes up the lines after seen[i] and moves that count on, so a line is acted on once however
    // often this is called.
    auto handle = [&] {
        seen.resize(clients.size(), 0);
        for (size_t i = 0; i < clients.size(); ++i) {
            Client& c = *clients[i];
            for (; seen[i] < c.child.lines.size(); ++seen[i]) {
                const std::string& line = c.child.lines[seen[i]];
                const std::vector<std::string> w = Words(line);
                if (w.empty()) continue;
                if (w[0] == "ready") {
                    c.ready = true;
                } else if (w[0] == "room") {
                    c.inRoom = true;
                    c.master = w.size() > 1 && w[1] == "1";
                } else if (w[0] == "start") {
                    c.started = true;
                } else if (w[0] == "run" && w.size() > 1) {
                    int64_t s = 0;
                    if (engine::ParseInt64(w[1], s)) c.runSeconds = static_cast<int>(s);
                    // The master's own count of race seconds decides, not the time since start,
                    // since booting and the lobby take a varying time. With a limit of 5, "run 5"
                    // triggers it, or "run 6" if 5 was skipped.
                    if (o.killServerAfter >= 0 && c.master && !serverKilled && c.runSeconds >= o.killServerAfter) {
                        serverKilled = true;
                        server.Kill();
                    }
                } else if (w[0] == "booked" && w.size() > 2) {
                    int64_t place = 0, running = 0;
                    engine::ParseInt64(w[1], place);
                    engine::ParseInt64(w[2], running);
                    c.booked = true;
                    c.bookedPlace = static_cast<int>(place);
                    c.runningAtBooking = static_cast<int>(running);
                    // The first client other than the master to book its result is killed at once.
                    // The master is spared because the bots go with it when it leaves.
                    if (o.killClient && killedIndex < 0 && !c.master) {
                        killedIndex = static_cast<int>(i);
                        c.killed = true;
                        c.child.Kill();
                    }
                } else if (w[0] == "gone") {
                    c.sawLeaver = true;
                } else if (w[0] == "final") {
                    // The JSON is cut from the raw line after "final ", six characters, because
                    // splitting into words would break it at blanks. Text that does not parse
                    // gives a discarded value, which later counts as an empty roster.
                    c.final = json::parse(line.substr(6), nullptr, false);
                } else if (w[0] == "left") {
                    c.left = true;
                    c.endScreen = w.size() > 1 && w[1] == "1";
                } else if (w[0] == "result") {
                    c.result = json::parse(line.substr(7), nullptr, false);
                    // Still an object, so the client counts as having answered and is reported
                    // with this error instead of being waited for.
                    if (c.result.is_discarded()) c.result = json{{"error", "an unreadable report"}};
                }
            }
        }
    };

    // Every client boots first; then the first makes the room and the others find it by random join.
    for (int i = 0; r.error.empty() && i < o.clients; ++i) spawn(i);
    // Reads and handles lines until the condition holds, an error is set or time runs out. The
    // condition is asked once more at the end, so one met in the last round still counts.
    auto until = [&](const std::function<bool()>& done) {
        while (r.error.empty() && Since(start) < o.maxSeconds && !done()) {
            PollChildren(children(), 100);
            handle();
        }
        return done();
    };
    const bool booted = until([&] {
        bool all = true;
        // A client whose output has closed counts here too, or one that died while booting would
        // hold the others until the bound.
        for (auto& c : clients) all = all && (c->ready || c->child.fd < 0);
        return all;
    });
    if (r.error.empty() && !booted) r.error = "the clients did not boot";
    // The first client goes alone: were the others to look for a room before it is there, they
    // would not find this one.
    if (r.error.empty()) clients[0]->child.Write("connect");
    if (r.error.empty() && !until([&] { return clients[0]->inRoom || clients[0]->child.fd < 0; }))
        r.error = "the first client never joined a room";
    // The wait also ends when the client dies, so being in the room has to be tested again.
    if (r.error.empty() && !clients[0]->inRoom) r.error = "the first client never joined a room";
    for (size_t i = 1; r.error.empty() && i < clients.size(); ++i) clients[i]->child.Write("connect");

    // Runs until the last client has closed its output, which is the normal end, or until time
    // runs out.
    while (r.error.empty() && Since(start) < o.maxSeconds) {
        bool open = false;
        for (auto& c : clients) open = open || c->child.fd >= 0;
        if (!open) break;
        PollChildren(children(), 100);
        handle();
        // Everybody leaves the finish panel once every client still there has its result.
        // A client killed on its finish must have been seen to go by the others first (bounded).
        bool all = true;
        for (auto& c : clients) all = all && (c->killed || c->child.fd < 0 || c->result.is_object());
        // Starts the 20 second allowance below, which must count from the first time all results
        // were in.
        if (all && allResultsAt < 0) allResultsAt = Since(start);
        // This flag hides the line counters of the same name inside the loop; handle goes on using
        // those.
        bool seen = true;
        if (killedIndex >= 0)
            for (auto& c : clients) seen = seen && (c->killed || c->child.fd < 0 || c->sawLeaver);
        // With results complete at 60 s and no word of the killed client's leaving, "leave" still
        // goes out soon after 80 s.
        if (all && (seen || Since(start) - allResultsAt > 20.0) && !leaveSent) {
            leaveSent = true;
            for (auto& c : clients) c->child.Write("leave");
        }
    }
    // Those still running are killed first, as the blocking Reap would otherwise wait for them.
    // For one that has already exited the signal has no effect.
    for (auto& c : clients) {
        c->child.Kill();
        c->child.Reap(true);
    }
    handle();
    r.wallSeconds = Since(start);
    if (!r.error.empty()) return r;
    // Running out of time is a failed check, not an error, so the reports that did arrive are
    // still compared.
    if (Since(start) >= o.maxSeconds)
        Add(r, "in time", false, "the run passed its bound of " + Fixed(o.maxSeconds, 0) + " s");

    // Written before the comparisons and with all samples, so the full data is there even if the
    // clients disagree.
    if (!o.dump.empty()) {
        json all = json::array();
        for (auto& c : clients) all.push_back(c->result);
        if (FILE* f = std::fopen(o.dump.c_str(), "w")) {
            std::fputs(all.dump().c_str(), f);
            std::fclose(f);
        }
    }
    // Each report, and whether it came.
    std::vector<const json*> racing; // clients that raced to their end, in order
    for (size_t i = 0; i < clients.size(); ++i) {
        Client& c = *clients[i];
        // A copy, stripped of the long lists; the comparisons below need them in c.result. Their
        // lengths are kept for road and devices.
        json summary = c.result.is_object() ? c.result : json{{"error", "no report"}};
        summary.erase("samples");
        summary.erase("road");
        summary.erase("devices");
        summary["index"] = i;
        summary["killed"] = c.killed;
        if (c.result.is_object()) {
            summary["road_blocks"] = c.result.value("road", json::array()).size();
            summary["road_devices"] = c.result.value("devices", json::array()).size();
        }
        r.clients.push_back(summary);
        // A client killed on purpose owes no report and takes no part in the comparisons.
        if (c.killed) continue;
        // An empty error marks a race run to its end; a report without that entry is treated like
        // none at all.
        const std::string error = c.result.is_object() ? c.result.value("error", "no report") : "no report";
        Add(r, "client " + std::to_string(i + 1) + " reported", error.empty(), error.empty() ? "" : error);
        if (error.empty()) racing.push_back(&c.result);
        r.raceWallSeconds =
            std::max(r.raceWallSeconds, c.result.is_object() ? c.result.value("race_wall_seconds", 0.0) : 0.0);
    }
    // A single report would agree with itself, so fewer than two can't pass.
    if (racing.size() < 2) {
        Add(r, "clients to compare", false, std::to_string(racing.size()) + " reported");
        r.agree = false;
        return r;
    }
    // The yardstick for the checks below. It is compared with itself as well, which adds no
    // difference.
    const json& first = *racing[0];

    // The same race: seeds and level.
    bool sameSeeds = true;
    for (const json* c : racing) sameSeeds = sameSeeds && (*c)["seeds"] == first["seeds"];
    Add(r, "same race seeds", sameSeeds, first.value("seeds", json::array()).dump());

    // The same road: every block laid by two clients alike (each lays ahead of its own camera).
    {
        // Clients stop with roads of different length, so just the common beginning is compared:
        // 40 and 42 blocks give 40. A common length of zero fails, or empty roads would pass as
        // equal.
        size_t common = SIZE_MAX, differ = 0;
        for (const json* c : racing) common = std::min(common, (*c)["road"].size());
        for (const json* c : racing)
            for (size_t b = 0; b < common; ++b) differ += (*c)["road"][b] != first["road"][b] ? 1 : 0;
        Add(r, "same road", common > 0 && differ == 0,
            std::to_string(common) + " blocks in common, " + std::to_string(differ) + " differ");
    }
    // The same road devices: the master's objects, seen by everybody where it placed them.
    {
        std::map<int, std::tuple<std::string, double, double>> all;
        size_t mismatched = 0, missing = 0;
        for (const json* c : racing)
            for (const json& d : (*c)["devices"]) {
                // A device is listed as [id, name, x, y].
                const int id = d[0].get<int>();
                const auto value = std::make_tuple(d[1].get<std::string>(), d[2].get<double>(), d[3].get<double>());
                // emplace keeps the first client's entry; later ones are held against it, with
                // half a unit of play on each axis. An x of 10.0 against 10.4 agrees, against 10.6
                // it does not.
                auto [it, fresh] = all.emplace(id, value);
                if (!fresh && (std::get<0>(it->second) != std::get<0>(value) ||
                               std::fabs(std::get<1>(it->second) - std::get<1>(value)) > 0.5 ||
                               std::fabs(std::get<2>(it->second) - std::get<2>(value)) > 0.5))
                    ++mismatched;
            }
        // A client lists an id once, so what it lacks is the difference in size: 12 devices in all
        // and 11 on a client make 1 missing. This needs the map complete, hence a second loop.
        for (const json* c : racing) missing += all.size() - (*c)["devices"].size();
        Add(r, "same road devices", mismatched == 0 && missing == 0,
            std::to_string(all.size()) + " devices, " + std::to_string(mismatched) + " placed otherwise, " +
                std::to_string(missing) + " missing on a client");
    }
    // Remote racers near their owners along the road: each copy's x against its driver's at the same quarter
    // second, or the one before (a stream's interval late), while the driver has run for half a second (a
    // copy learns of a death or a jump back to a respawn point a stream's interval late). The height of a
    // copy on screen is its own physics' (it snaps only once it is far off), so it is shown, not bounded.
    // Not once the server is gone: the copies then stand still until the clients notice.
    const bool lost = o.killServerAfter >= 0;
    if (!lost) {
        struct Own {
            double x, y;
            bool running;
        };
        // A sample is [tick, racer, x, y, mine, running]. Those marked as mine fill this map; the
        // rest are the copies measured against it.
        std::map<std::pair<long long, int>, Own> owned; // (tick, racer) -> where its driver had it
        for (const json* c : racing)
            for (const json& s : (*c)["samples"])
                if (s[4].get<int>() == 1)
                    owned[{s[0].get<long long>(), s[1].get<int>()}] = {s[2].get<double>(), s[3].get<double>(),
                                                                       s[5].get<int>() == 1};
        // For tick 20 the driver must have been running at 18, 19 and 20, which span half a
        // second. This also ensures that both entries fetched below exist, as [] on the map would
        // otherwise add blank ones.
        auto steady = [&](long long tick, int id) {
            for (long long t = tick - 2; t <= tick; ++t) {
                auto it = owned.find({t, id});
                if (it == owned.end() || !it->second.running) return false;
            }
            return true;
        };
        double sum = 0.0, farthestY = 0.0;
        int over = 0;
        for (const json* c : racing)
            for (const json& s : (*c)["samples"]) {
                if (s[4].get<int>() != 0 || s[5].get<int>() != 1) continue;
                const long long tick = s[0].get<long long>();
                const int id = s[1].get<int>();
                if (!steady(tick, id)) continue;
                const Own& now = owned[{tick, id}];
                const Own& before = owned[{tick - 1, id}];
                const double x = s[2].get<double>(), y = s[3].get<double>();
                // The nearer of the two moments counts: a copy at 10.0 with its driver at 11.5 now
                // and 10.2 a tick before is 0.2 off, not 1.5.
                const double d = std::min(std::fabs(x - now.x), std::fabs(x - before.x));
                farthestY = std::max(farthestY, std::min(std::fabs(y - now.y), std::fabs(y - before.y)));
                r.maxDistance = std::max(r.maxDistance, d);
                sum += d;
                ++r.samplesCompared;
                // One sample beyond the bound is enough to fail the check; the mean is just for
                // show.
                over += d > o.maxDistance ? 1 : 0;
            }
        // Without samples the mean is 0 instead of a division by zero, and the check fails for
        // having compared nothing.
        const double mean = r.samplesCompared ? sum / r.samplesCompared : 0.0;
        Add(r, "remote racers near their owners", r.samplesCompared > 0 && over == 0,
            std::to_string(r.samplesCompared) + " samples, mean " + Fixed(mean) + ", farthest " + Fixed(r.maxDistance) +
                " (bound " + Fixed(o.maxDistance) + "), " + std::to_string(over) + " beyond; farthest in height " +
                Fixed(farthestY));
    }

    if (!lost) {
        bool samePlaces = true, sameFp = true, complete = true;
        for (const json* c : racing) {
            samePlaces = samePlaces && NamedPlaces((*c)["places"]) == NamedPlaces(first["places"]);
            sameFp = sameFp && (*c)["fp"] == first["fp"];
            const json& places = (*c)["places"];
            // Reports come sorted by place with unplaced racers last, so entry 0 must hold place
            // 1, entry 1 place 2 and so on. A racer without a place, a gap or a shared place
            // breaks the row.
            for (size_t p = 0; p < places.size(); ++p) complete = complete && places[p].value("place", 0) == int(p) + 1;
            // The master's order must name as many racers as there are places, or its last booking
            // had not come through.
            complete = complete && (*c)["fp"].size() == places.size();
        }
        std::string order;
        for (const auto& [name, place] : NamedPlaces(first["places"]))
            order += std::to_string(place) + "." + name + " ";
        Add(r, "same finish order", samePlaces && complete, order);
        Add(r, "same \"fp\"", sameFp && complete, first.value("fp", json::array()).dump());
        // Left out when a client was killed, because its bot copy races under a new id and the
        // lists may differ rightly.
        if (!o.killClient) {
            bool sameIds = true;
            for (const json* c : racing)
                for (size_t p = 0; p < (*c)["places"].size() && p < first["places"].size(); ++p)
                    sameIds = sameIds && (*c)["places"][p]["id"] == first["places"][p]["id"];
            Add(r, "same racer ids", sameIds, "");
        }
        bool ended = true;
        // The killed client can't show an end screen; each of the others must have sent "left 1".
        for (auto& c : clients) ended = ended && (c->killed || c->endScreen);
        Add(r, "end screen after the finish panel", ended, "");
    }
    if (o.killClient) {
        // If nobody was killed, the case was not tried at all, which must not pass as a success.
        if (killedIndex < 0) {
            Add(r, "a client killed after its finish", false, "no client but the master finished");
        } else {
            const Client& k = *clients[static_cast<size_t>(killedIndex)];
            // Must match the name the client gives itself from its index: index 1 is "Player2".
            const std::string name = "Player" + std::to_string(killedIndex + 1);
            bool replaced = true;
            for (size_t i = 0; i < clients.size(); ++i) {
                const Client& c = *clients[i];
                if (c.killed || !c.result.is_object()) continue;
                bool found = false;
                // One entry has to match in all four: name, being a bot, place and booked result.
                // The roster from the moment of leaving is used, because the copy may come after
                // the result was sent.
                for (const json& p : c.final.is_array() ? c.final : json::array())
                    found = found || (p.value("name", "") == name && p.value("bot", false) &&
                                      p.value("place", 0) == k.bookedPlace && p.value("booked", false));
                replaced = replaced && found;
            }
            Add(r, "the killed client's racer replaced by its bot copy", replaced,
                name + " killed on place " + std::to_string(k.bookedPlace) + " with " +
                    std::to_string(k.runningAtBooking) + " racers still running");
        }
    }
    if (lost) {
        // Fails if the race ended before the limit, since the clients then never met a lost
        // server.
        Add(r, "server killed mid-race", serverKilled, "after " + Fixed(o.killServerAfter, 0) + " s of the race");
        for (size_t i = 0; i < clients.size(); ++i) {
            const json& c = clients[i]->result;
            if (!c.is_object()) continue;
            // All three default to false, so a client that never lost the connection does not
            // pass.
            const bool back = c.value("disconnected", false) && c.value("main_menu", false) && c.value("popup", false);
            // What the client's store holds now, read from its file as its next start would (the secure
            // entries are keyed by the installation's device identifier, kept in the same folder).
            const std::string data = (folder / ("client" + std::to_string(i + 1))).string();
            ::setenv("RUNNER_DATA_DIR", data.c_str(), 1);
            engine::DeviceId::Reset();
            engine::PlayerPrefs::Open(data);
            const OnlineClient::Progress now = OnlineClient::ReadProgress();
            // Closed and reset before the next round, which points the same process-wide store and
            // identifier at another client's folder. The clients have been reaped by now, so none
            // still writes to these files.
            engine::PlayerPrefs::Close();
            engine::DeviceId::Reset();
            const json& b = c.value("progress_before", json::object());
            // At least as much as before, not equal, as the race may have added something. An
            // entry gone from the store reads as -1, so it fails against any earlier count of zero
            // or more.
            const bool kept = now.souls >= b.value("souls", 0) && now.gems >= b.value("gems", 0) &&
                              now.trophy >= b.value("trophy", 0) && now.level >= b.value("level", 0) &&
                              now.stars >= b.value("stars", 0.0f) && now.race >= b.value("race", 0);
            Add(r, "client " + std::to_string(i + 1) + " on the main menu with \"Disconnected\"", back, "");
            Add(r, "client " + std::to_string(i + 1) + " kept its progress", kept,
                "souls " + std::to_string(b.value("souls", 0)) + " -> " + std::to_string(now.souls) + ", gems " +
                    std::to_string(b.value("gems", 0)) + " -> " + std::to_string(now.gems) + ", trophies " +
                    std::to_string(b.value("trophy", 0)) + " -> " + std::to_string(now.trophy));
        }
    }
    // A single failed check, whichever it is, turns the verdict.
    r.agree = true;
    for (const Check& c : r.checks) r.agree = r.agree && c.ok;
    // With an error code, remove_all reports trouble without throwing, so a folder that can't be
    // deleted does not spoil a finished run.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return r;
}

// The clients' entries are the summaries without samples, road and devices. "error" is present
// just when the run could not be carried through, so a reader can test for the key.
json OnlineRace::Json(const Result& r) {
    json checks = json::array();
    for (const Check& c : r.checks) checks.push_back({{"check", c.name}, {"ok", c.ok}, {"detail", c.detail}});
    json out = {{"online", true},
                {"agree", r.agree},
                {"checks", checks},
                {"race_wall_seconds", r.raceWallSeconds},
                {"wall_seconds", r.wallSeconds},
                {"max_distance", r.maxDistance},
                {"samples_compared", r.samplesCompared},
                {"clients", r.clients}};
    if (!r.error.empty()) out["error"] = r.error;
    return out;
}

void OnlineRace::PrintText(const Result& r) {
    // An error outranks the verdict, since agree says nothing about a race that did not take
    // place. The joined text lives until printf returns, so its pointer is valid here.
    std::printf("online race of %zu clients: %s\n", r.clients.size(),
                !r.error.empty() ? ("FAILED: " + r.error).c_str()
                : r.agree        ? "the clients agree"
                                 : "THE CLIENTS DISAGREE");
    std::printf("  race %.1f s on the wall clock (the whole run %.1f s)\n", r.raceWallSeconds, r.wallSeconds);
    for (const Check& c : r.checks)
        std::printf("  %s %s%s%s\n", c.ok ? "ok  " : "FAIL", c.name.c_str(), c.detail.empty() ? "" : ": ",
                    c.detail.c_str());
}
