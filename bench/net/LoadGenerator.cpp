// bench_net_load: N clients in rooms of 8 against one roomserver on loopback. Each client owns one
// networked object that streams 10 states a second and sends 2 calls a second to the others.
// Prints the server's CPU use (its own getrusage, read over its HTTP side during the measured window),
// relay latency of calls and states (median, p99: send call to the receiver's handler, across
// processes on the same monotonic clock, client polling included), and loss on the reliable channel.
//
// usage: bench_net_load [--clients N] [--seconds S] [--workers W] [--ramp CONNECTS_PER_S] [--server PATH]
//                       [--load-budget F]

#include "engine/core/Log.h"
#include "engine/net/NetClient.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace engine;

namespace {

constexpr int kRoomSize = 8;
// Seconds between two calls of one client.
constexpr double kRpcGap = 0.5;
constexpr int kBucketUs = 10;    // latency histogram resolution
constexpr int kBuckets = 200000; // up to 2 s
constexpr int kRestUs = 200;     // a worker's rest between passes over its clients

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
// The same clock in seconds. The times in Schedule are on it, and they stay valid in the forked
// workers because the clock is the machine's, not the process's.
double NowS() { return NowNs() / 1e9; }

// Counts per time slot instead of single samples: memory stays fixed however long the run, and the
// parent can merge the workers' results by adding slot to slot. The one extra slot at the end
// collects everything of 2 s and more.
struct Histogram {
    std::vector<uint64_t> buckets = std::vector<uint64_t>(kBuckets + 1, 0);
    void Add(int64_t ns) {
        // 1,234,567 ns is 1234 us and lands in slot 123, which Quantile reports as its middle,
        // 1.235 ms. A negative time goes to slot 0.
        const int64_t b = std::clamp<int64_t>(ns / 1000 / kBucketUs, 0, kBuckets);
        ++buckets[static_cast<size_t>(b)];
    }
    uint64_t Total() const {
        uint64_t n = 0;
        for (uint64_t c : buckets) n += c;
        return n;
    }
    double Quantile(double q) const { // in milliseconds
        const uint64_t total = Total();
        // Without samples the answer is 0, so a printed 0.00 ms can also mean that nothing was
        // measured.
        if (total == 0) return 0;
        // A rank counted from zero: of 100 samples, q = 0.99 gives rank 98, and the loop stops at
        // the first slot where more than 98 samples have been seen, the one holding the 99th.
        const auto target = static_cast<uint64_t>(q * static_cast<double>(total - 1));
        uint64_t seen = 0;
        for (size_t i = 0; i < buckets.size(); ++i) {
            seen += buckets[i];
            if (seen > target) return (static_cast<double>(i) + 0.5) * kBucketUs / 1000.0;
        }
        return kBuckets * kBucketUs / 1000.0;
    }
};

// Used twice: each worker fills one for its own clients, and the parent adds all of them into
// another. Client numbers run across the whole bench and a client lives in one worker, so the keys
// of different workers do not clash. `sweep` is filled only in the parent; a worker keeps its pass
// times in a local histogram.
struct Totals {
    Histogram rpc, state;
    std::map<int32_t, int> connectFailed, disconnected, joinFailed; // by cause
    Histogram connectTime, sweep;
    std::map<int, uint64_t> sent;                     // calls sent, by client
    std::map<std::pair<int, int>, uint64_t> received; // (receiver, sender) -> calls
    uint64_t statesSent = 0, statesReceived = 0;
    int ready = 0;
};

// Moments on the NowS clock, worked out once before the workers are forked so that they all share
// one window. Sending ends at `stop`, but clients are serviced until `end`.
struct Schedule {
    uint16_t port;
    double connectAt, connectGap; // clients connect one after another, not all in one instant
    double start, stop, end;
};

class BenchClient;

// A networked object as one client sees it. owner_ is the local client holding this view, whoever
// created the object, so whatever a view receives is booked to the receiving client.
class BenchView : public NetView {
public:
    BenchView(BenchClient& owner, int32_t actorOwner) : owner_(owner), objectOwner(actorOwner) {}
    void OnNetRpc(const std::string& method, const ValueList& args, const NetMessageInfo& info) override;
    void OnNetStreamWrite(NetStream& stream, const NetMessageInfo& info) override;
    void OnNetStreamRead(NetStream& stream, const NetMessageInfo& info) override;
    void OnNetDestroy() override {}

private:
    BenchClient& owner_;
    int32_t objectOwner;
};

class BenchClient : public NetListener {
public:
    // The room size follows from the index: of 12 clients, number 3 gets min(8, 12 - 0) = 8 and
    // number 9 gets min(8, 12 - 8) = 4.
    BenchClient(int index, int clients, Totals& totals)
        : index(index), roomSize(std::min(kRoomSize, clients - index / kRoomSize * kRoomSize)), totals(totals) {
        client.AddListener(this);
        // The client gets a bare pointer while `views` keeps ownership. Growing the vector moves
        // the unique_ptrs, not the views, so pointers handed out earlier stay good.
        client.SetObjectFactory([this](const NetObjectInfo& info) -> NetView* {
            views.push_back(std::make_unique<BenchView>(*this, info.owner));
            return views.back().get();
        });
    }

    void OnConnectFailed(int32_t cause) override { ++totals.connectFailed[cause]; }
    void OnDisconnected(int32_t cause) override { ++totals.disconnected[cause]; }
    void OnConnectedToMaster() override { totals.connectTime.Add(NowNs() - connectAt); }
    void OnJoinRoomFailed(int32_t cause, const std::string&) override { ++totals.joinFailed[cause]; }
    void OnCreateRoomFailed(int32_t cause, const std::string&) override { ++totals.joinFailed[cause]; }

    // One turn of this client, called over and over by RunWorker. It never waits, since one thread
    // serves many clients: each stage (connect, join, create the object, send) checks whether its
    // time has come and is otherwise left for a later pass.
    void Step(const Schedule& s, double now) {
        // connectAt doubles as the mark that Connect was already called. At 400 connects a second,
        // client 200 starts 0.5 s after client 0.
        if (connectAt == 0 && now >= s.connectAt + index * s.connectGap) {
            connectAt = NowNs();
            client.Connect("127.0.0.1", s.port, "bench");
        }
        client.Service();
        // `asked` is needed because the state can stay the same over several passes. It is never
        // cleared, so a refused join is counted but not tried again.
        if (client.State() == NetState::ConnectedToMaster && !asked) {
            asked = true;
            client.JoinOrCreateRoom("bench-" + std::to_string(index / kRoomSize), {.maxPlayers = kRoomSize});
        }
        // `own` stays 0 when Instantiate gives no view, so the next pass tries again.
        if (client.InRoom() && own == 0) {
            if (NetView* v = client.Instantiate("Bench/Racer", {}, {})) own = v->ViewId();
        }
        // Waits for every player and also for every player's object, one each. A call sent before
        // a member is present could not reach it and would be counted as lost in main.
        const bool full = client.InRoom() && client.CurrentRoom()->PlayerCount() == roomSize &&
                          static_cast<int>(client.ObjectIds().size()) == roomSize;
        sending = full && now < s.stop;
        // Each client's calls keep their own phase, as players' would; in step they would all hit the
        // server in the same millisecond twice a second.
        if (nextRpc == 0 && sending) nextRpc = now + kRpcGap * (index % 97) / 97.0;
        if (sending && nextRpc > 0 && now >= nextRpc) {
            // A short delay keeps the rhythm: due at 10.0 and reached at 10.1, the next call is
            // due at 10.5. After a long stall the missed calls are dropped, not sent in a burst:
            // reached at 11.3, the next is due at 11.3 instead of 10.5.
            nextRpc = std::max(nextRpc + kRpcGap, now);
            // OnNetRpc relies on this order: the sender's index first and the send time third.
            client.Rpc(own, "Ping", RpcTarget::Others,
                       {Value(int32_t{index}), Value(seq++), Value(static_cast<int64_t>(NowNs()))});
            client.SendOutgoingCommands(); // measure the relay, not this harness's polling
            ++totals.sent[index];
        }
    }

    NetClient client;
    const int index;
    const int roomSize; // 8, or what is left for the last room
    // Shared by all clients of one worker; they run in turn on one thread, so it needs no lock.
    Totals& totals;
    std::vector<std::unique_ptr<BenchView>> views;
    // Nanoseconds, unlike the field of the same name in Schedule, which is in seconds.
    int64_t connectAt = 0;
    bool asked = false;
    // Set anew on each Step; it also switches the state stream in OnNetStreamWrite and decides
    // whether RunWorker counts this client as ready.
    bool sending = false;
    int32_t own = 0;
    int32_t seq = 0;
    double nextRpc = 0;
};

void BenchView::OnNetRpc(const std::string&, const ValueList& args, const NetMessageInfo&) {
    // The clock is read before anything else, so unpacking the arguments does not add to the
    // latency.
    const int64_t now = NowNs();
    if (args.size() != 3 || !args[0].Is<int32_t>() || !args[2].Is<int64_t>()) return;
    owner_.totals.rpc.Add(now - *args[2].Get<int64_t>());
    // Keyed by receiver and sender, so main can check each pair in a room separately.
    ++owner_.totals.received[{owner_.index, *args[0].Get<int32_t>()}];
}

void BenchView::OnNetStreamWrite(NetStream& stream, const NetMessageInfo&) {
    // Nothing is written while the room is incomplete or after the window closes, so statesSent
    // counts only states that had the full set of receivers.
    if (!owner_.sending) return;
    stream.SendNext(Vector3(static_cast<float>(owner_.seq), 1.0f, 0.0f));
    stream.SendNext(static_cast<int64_t>(NowNs()));
    ++owner_.totals.statesSent;
}

void BenchView::OnNetStreamRead(NetStream& stream, const NetMessageInfo&) {
    const int64_t now = NowNs();
    // Takes the position off the stream unread, because the send time was written second.
    stream.ReceiveNext();
    if (auto sentAt = stream.ReceiveNextAs<int64_t>()) owner_.totals.state.Add(now - *sentAt);
    ++owner_.totals.statesReceived;
}

void SleepUntil(double t) {
    const double left = t - NowS();
    if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

// One worker process: its share of the clients, serviced in turn on one thread.
void RunWorker(int worker, int workers, int clients, const Schedule& s, FILE* out) {
    Log::SetEcho(false);
    // The clients yield to the server: it is what is measured.
    setpriority(PRIO_PROCESS, 0, 10);
    Totals totals;
    std::vector<std::unique_ptr<BenchClient>> mine;
    // Clients are dealt out like cards: with 12 workers, worker 3 gets 3, 15, 27 and so on. With 8
    // or more workers the members of a room all sit in different processes.
    for (int i = worker; i < clients; i += workers) {
        mine.push_back(std::make_unique<BenchClient>(i, clients, totals));
    }
    bool counted = false;
    Histogram sweeps; // how long one pass over this worker's clients takes: the harness's own delay
    for (double now = NowS(); now < s.end; now = NowS()) {
        for (auto& c : mine) c->Step(s, now);
        // `now` is the start of the pass, so this is the time all the Steps took, without the rest
        // that follows. Passes outside the window are left out.
        if (now >= s.start && now < s.stop) sweeps.Add(NowNs() - static_cast<int64_t>(now * 1e9));
        // A short rest between passes keeps a dozen workers from taking the cores the server needs;
        // it adds up to this much to the measured latency.
        std::this_thread::sleep_for(std::chrono::microseconds(kRestUs));
        // A single count half a second into the window. It becomes the "clients sending" figure
        // and shows whether the rooms had filled in time.
        if (!counted && now >= s.start + 0.5) {
            counted = true;
            for (auto& c : mine) totals.ready += c->sending ? 1 : 0;
        }
    }
    // The report goes to the parent as lines of text, and each first word must match a pattern in
    // main's reading loop. Histogram lines carry a kind (0 calls, 1 states, 2 connects, 3 passes),
    // and empty slots are skipped to keep the report short.
    for (auto& [cause, n] : totals.connectFailed) std::fprintf(out, "cfail %d %d\n", cause, n);
    for (auto& [cause, n] : totals.disconnected) std::fprintf(out, "disc %d %d\n", cause, n);
    for (auto& [cause, n] : totals.joinFailed) std::fprintf(out, "jfail %d %d\n", cause, n);
    for (size_t b = 0; b < sweeps.buckets.size(); ++b)
        if (sweeps.buckets[b])
            std::fprintf(out, "hist 3 %zu %llu\n", b, static_cast<unsigned long long>(sweeps.buckets[b]));
    for (size_t b = 0; b < totals.connectTime.buckets.size(); ++b)
        if (totals.connectTime.buckets[b])
            std::fprintf(out, "hist 2 %zu %llu\n", b, static_cast<unsigned long long>(totals.connectTime.buckets[b]));
    std::fprintf(out, "ready %d\nstates %llu %llu\n", totals.ready, static_cast<unsigned long long>(totals.statesSent),
                 static_cast<unsigned long long>(totals.statesReceived));
    for (auto& [index, n] : totals.sent) std::fprintf(out, "sent %d %llu\n", index, static_cast<unsigned long long>(n));
    for (auto& [key, n] : totals.received)
        std::fprintf(out, "recv %d %d %llu\n", key.first, key.second, static_cast<unsigned long long>(n));
    for (int kind = 0; kind < 2; ++kind) {
        const Histogram& h = kind == 0 ? totals.rpc : totals.state;
        for (size_t b = 0; b < h.buckets.size(); ++b)
            if (h.buckets[b])
                std::fprintf(out, "hist %d %zu %llu\n", kind, b, static_cast<unsigned long long>(h.buckets[b]));
    }
    std::fflush(out);
}

// If the request fails or the status is not 200, the result is an empty object, and the callers'
// value(name, 0) then reads as zero.
nlohmann::json Stats(int httpPort) {
    httplib::Client http("127.0.0.1", httpPort);
    auto res = http.Get("/stats");
    if (!res || res->status != 200) return nlohmann::json::object();
    return nlohmann::json::parse(res->body, nullptr, false);
}

// User and system time together, in seconds. main subtracts two readings to get the use between
// them.
double Cpu(const nlohmann::json& j) { return j.value("cpu_user_s", 0.0) + j.value("cpu_system_s", 0.0); }

} // namespace

int main(int argc, char** argv) {
    int clients = 500, seconds = 15, workers = 12;
    double rampPerSecond = 400; // connects per second
    std::string serverPath = ROOMSERVER_PATH;
    std::string loadBudget = "0.75";
    // Flags are read in pairs: an unknown flag is skipped with its value, and a last flag without
    // a value is not read.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--clients")
            clients = std::atoi(argv[i + 1]);
        else if (flag == "--seconds")
            seconds = std::atoi(argv[i + 1]);
        else if (flag == "--workers")
            workers = std::atoi(argv[i + 1]);
        else if (flag == "--server")
            serverPath = argv[i + 1];
        else if (flag == "--ramp")
            rampPerSecond = std::max(1.0, std::atof(argv[i + 1]));
        else if (flag == "--load-budget")
            loadBudget = argv[i + 1];
    }
    // A call goes to the others in the room, so at least two clients are needed. Having no more
    // workers than clients means none is left without work.
    clients = std::max(2, clients);
    workers = std::clamp(workers, 1, clients);

    // The server, as its own process, on free ports.
    int pipeOut[2];
    if (pipe(pipeOut) != 0) return 1;
    // A few places more than there are clients, so that the user cap itself does not turn the
    // bench's own clients away.
    const std::string cap = std::to_string(clients + 16);
    const pid_t server = fork();
    if (server == 0) {
        // The server's standard output becomes the pipe, through which the parent learns the
        // ports; they were asked for as 0, so the system picks them.
        dup2(pipeOut[1], STDOUT_FILENO);
        close(pipeOut[0]);
        // Every client comes from loopback: the cap per address is lifted.
        execl(serverPath.c_str(), serverPath.c_str(), "--bind", "127.0.0.1", "--port", "0", "--http-port", "0",
              "--user-cap", cap.c_str(), "--max-per-address", "0", "--load-budget", loadBudget.c_str(), "--quiet",
              static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves without flushing output buffers copied from
        // the parent, and the closing pipe then makes the parent's fgets fail.
        _exit(127);
    }
    // While the parent held this end open, fgets would never see the end of the pipe if the server
    // died early.
    close(pipeOut[1]);
    FILE* ready = fdopen(pipeOut[0], "r");
    char line[256] = {};
    unsigned udp = 0;
    int http = -1;
    // Blocks until the server prints its ready line, so no client starts before the ports are
    // known.
    if (!std::fgets(line, sizeof line, ready) ||
        std::sscanf(line, "roomserver ready udp=%u http=%d", &udp, &http) != 2) {
        std::fprintf(stderr, "bench_net_load: the server at %s did not start\n", serverPath.c_str());
        return 1;
    }

    Schedule s{.port = static_cast<uint16_t>(udp),
               .connectAt = NowS() + 0.5,
               .connectGap = 1.0 / rampPerSecond,
               .start = 0,
               .stop = 0,
               .end = 0};
    // With 500 clients at 400 a second: 1.25 s of connecting and 3 s to settle, counted from
    // connectAt, which is itself half a second ahead to leave time for forking the workers.
    s.start = s.connectAt + clients * s.connectGap + 3.0; // time to connect and fill every room
    s.stop = s.start + seconds;
    s.end = s.stop + 2.0; // the last calls drain

    std::vector<std::pair<pid_t, FILE*>> children;
    for (int w = 0; w < workers; ++w) {
        int fds[2];
        if (pipe(fds) != 0) return 1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            FILE* out = fdopen(fds[1], "w");
            RunWorker(w, workers, clients, s, out);
            std::fclose(out);
            // The child must end here; otherwise it would go on with the parent's loop and fork
            // workers of its own.
            _exit(0);
        }
        // Closed before the next fork, so no later worker inherits it. The parent then meets the
        // end of this pipe as soon as its worker is done.
        close(fds[1]);
        children.emplace_back(pid, fdopen(fds[0], "r"));
    }

    // The server's own load while clients arrive and play, then its CPU over the steady part of the window.
    double peakLoad = 0; // per mille
    // The first second of the window is used only for the peak load; the CPU measurement starts
    // after it.
    while (NowS() < s.start + 1.0) {
        SleepUntil(std::min(s.start + 1.0, NowS() + 0.25));
        peakLoad = std::max(peakLoad, Stats(http).value("load_permille", 0.0));
    }
    const auto before = Stats(http);
    // The window for CPU use is timed between the two readings themselves, since polling makes the
    // planned moments only approximate.
    const double t0 = NowS();
    while (NowS() < s.stop) {
        SleepUntil(std::min(s.stop, NowS() + 0.25));
        peakLoad = std::max(peakLoad, Stats(http).value("load_permille", 0.0));
    }
    const auto after = Stats(http);
    const double t1 = NowS();

    Totals all;
    // Workers write only after their run is over, and one whose pipe is full waits until its turn
    // comes, so reading them one after another loses nothing.
    for (auto& [pid, in] : children) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, in)) {
            int a = 0, b = 0;
            unsigned long long n = 0, m = 0;
            size_t bucket = 0;
            // sscanf stops at the first character that differs, so the leading word picks the
            // branch: for "sent 5 30" the patterns for ready and states match no number and the
            // third one takes it. Every value is added, never set, since several workers report
            // the same kinds.
            if (std::sscanf(buf, "ready %d", &a) == 1)
                all.ready += a;
            else if (std::sscanf(buf, "states %llu %llu", &n, &m) == 2)
                all.statesSent += n, all.statesReceived += m;
            else if (std::sscanf(buf, "sent %d %llu", &a, &n) == 2)
                all.sent[a] += n;
            else if (std::sscanf(buf, "recv %d %d %llu", &a, &b, &n) == 3)
                all.received[{a, b}] += n;
            else if (std::sscanf(buf, "cfail %d %d", &a, &b) == 2)
                all.connectFailed[a] += b;
            else if (std::sscanf(buf, "disc %d %d", &a, &b) == 2)
                all.disconnected[a] += b;
            else if (std::sscanf(buf, "jfail %d %d", &a, &b) == 2)
                all.joinFailed[a] += b;
            else if (std::sscanf(buf, "hist %d %zu %llu", &a, &bucket, &n) == 3 && bucket < all.rpc.buckets.size())
                (a == 0 ? all.rpc : a == 1 ? all.state : a == 2 ? all.connectTime : all.sweep).buckets[bucket] += n;
        }
        std::fclose(in);
        // Collects the finished worker so that it does not stay behind as a zombie.
        waitpid(pid, nullptr, 0);
    }
    // Read before the server is told to stop, because its HTTP side ends with it.
    const auto final = Stats(http);
    kill(server, SIGTERM);
    rusage usage{};
    // The kernel's own figure for the server's whole life, start and shutdown included, unlike the
    // window figure taken from its statistics.
    wait4(server, nullptr, 0, &usage);
    const double totalCpu =
        usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;

    // Reliable loss: every call a sender made reaches the seven others of its room.
    uint64_t expected = 0, got = 0;
    for (auto& [sender, n] : all.sent) {
        const int room = sender / kRoomSize;
        // Walks the sender's room, cut short for a smaller last one. In a full room, 30 calls from
        // one sender add 7 x 30 = 210 to what is expected.
        for (int r = room * kRoomSize; r < std::min(clients, (room + 1) * kRoomSize); ++r) {
            if (r == sender) continue;
            expected += n;
            auto it = all.received.find({r, sender});
            // A pair without an entry received nothing. Capping at n keeps surplus deliveries to
            // one receiver from hiding losses at another.
            got += it == all.received.end() ? 0 : std::min(it->second, n);
        }
    }
    // Each state goes to the others of its room (the last room may be smaller).
    const int lastRoom = clients % kRoomSize;
    // The average number of receivers per state, weighted by clients. With 12 clients, 8 have
    // seven others and 4 have three: (56 + 12) / 12 = 5.67. This takes every client to send about
    // equally many states, since statesSent is not split by room.
    const double others =
        lastRoom == 0
            ? kRoomSize - 1
            : (static_cast<double>(clients - lastRoom) * (kRoomSize - 1) + lastRoom * (lastRoom - 1.0)) / clients;
    const double expectedStates = static_cast<double>(all.statesSent) * others;

    std::printf("clients %d (rooms %d), %d s measured, %d worker processes, %d clients sending\n", clients,
                (clients + kRoomSize - 1) / kRoomSize, seconds, workers, all.ready);
    std::printf("connects: median %.1f ms, p99 %.1f ms;", all.connectTime.Quantile(0.5),
                all.connectTime.Quantile(0.99));
    for (auto& [cause, n] : all.connectFailed) std::printf(" %d failed (%s)", n, NetCause::Name(cause));
    for (auto& [cause, n] : all.disconnected) std::printf(" %d lost (%s)", n, NetCause::Name(cause));
    for (auto& [cause, n] : all.joinFailed) std::printf(" %d joins refused (%s)", n, NetCause::Name(cause));
    std::printf("\n");
    std::printf("harness: one pass over a worker's clients takes median %.2f ms, p99 %.2f ms\n",
                all.sweep.Quantile(0.5), all.sweep.Quantile(0.99));
    // 100 % is one core kept busy for the whole window, so a server running on several threads can
    // go above it.
    std::printf("server CPU: %.1f %% of one core over the window (%.2f s in %.2f s); %.2f s in its whole run\n",
                100.0 * (Cpu(after) - Cpu(before)) / (t1 - t0), Cpu(after) - Cpu(before), t1 - t0, totalCpu);
    std::printf("call relay latency: median %.2f ms, p99 %.2f ms (%llu calls)\n", all.rpc.Quantile(0.5),
                all.rpc.Quantile(0.99), static_cast<unsigned long long>(all.rpc.Total()));
    std::printf("state relay latency: median %.2f ms, p99 %.2f ms (%llu states)\n", all.state.Quantile(0.5),
                all.state.Quantile(0.99), static_cast<unsigned long long>(all.state.Total()));
    std::printf("reliable channel: %llu of %llu calls delivered, %llu lost\n", static_cast<unsigned long long>(got),
                static_cast<unsigned long long>(expected), static_cast<unsigned long long>(expected - got));
    std::printf("state stream: %.2f %% of states delivered\n",
                expectedStates > 0 ? 100.0 * static_cast<double>(all.statesReceived) / expectedStates : 0.0);
    // Looking up a cause nobody met adds a zero entry to the map. The lists of causes are printed
    // before this, so they show no empty ones.
    const int cause = NetCause::kTooManyUsers;
    std::printf("refused with the user-cap cause: %d connects, %d joins (server: %llu for load, %llu for the cap, "
                "%llu for memory); peak load %.0f %% of a core\n",
                all.connectFailed[cause], all.joinFailed[cause],
                static_cast<unsigned long long>(final.value("refused_busy", 0ull)),
                static_cast<unsigned long long>(final.value("refused_full", 0ull)),
                static_cast<unsigned long long>(final.value("refused_memory", 0ull)), peakLoad / 10.0);
    // The dropped figure already includes the rate-limited messages; the number in brackets is a
    // part of it, not an addition.
    std::printf("server counters: messages in %llu, packets out %llu, dropped %llu (rate-limited %llu)\n",
                static_cast<unsigned long long>(final.value("messages_in", 0ull)),
                static_cast<unsigned long long>(final.value("packets_out", 0ull)),
                static_cast<unsigned long long>(
                    final.value("dropped_malformed", 0ull) + final.value("dropped_oversized", 0ull) +
                    final.value("dropped_out_of_place", 0ull) + final.value("dropped_unauthorized", 0ull) +
                    final.value("dropped_rate_limited", 0ull)),
                static_cast<unsigned long long>(final.value("dropped_rate_limited", 0ull)));
    return 0;
}
