/*
 * Runs a room server and its clients for tests, either in this process or as a forked child. In
 * the in-process case, the fixture starts the server and owns the clients, and its pump loops
 * service the server first, then the peers, then the raw clients. Replies reach a test through
 * what those rounds record: listener lines, views, or decoded messages. The forked case learns its
 * ports from the child's standard output and ends the child with signals.
 */
#include "tests/net/NetTestSupport.h"

#include "engine/core/Settings.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace nettest {

bool Recorder::Has(const std::string& line) const { return Count(line) > 0; }

// Compares whole lines, so "event 7 from 1" does not count "event 7 from 10".
int Recorder::Count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

std::vector<std::string> TestView::Methods() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.method);
    return out;
}

Peer::Peer() {
    client.AddListener(&recorder);
    // The map owns the view and the client gets only a raw pointer. A second object with the same
    // viewId replaces the first and destroys it, so pointers obtained earlier from View() die too.
    // The lambda captures this, so a Peer must stay at one address.
    client.SetObjectFactory([this](const engine::NetObjectInfo& info) -> engine::NetView* {
        auto view = std::make_unique<TestView>(info);
        TestView* raw = view.get();
        views[info.viewId] = std::move(view);
        return raw;
    });
}

TestView* Peer::View(int32_t viewId) {
    auto it = views.find(viewId);
    return it == views.end() ? nullptr : it->second.get();
}

server::RoomServerConfig NetFixture::DefaultConfig() {
    server::RoomServerConfig config;
    config.bindHost = "127.0.0.1";
    // Port 0 lets the system pick a free port; clients read the real one from server_->Port().
    config.port = 0;
    config.httpPort = -1;
    config.userCap = 64;
    config.maxPerAddress = 0; // every test client comes from loopback
    config.loadBudget = 2.0;  // off: the clients share the server's thread here, so its load means nothing
    config.timeoutMs = kTransportTimeoutMs;
    config.maxMessagesPerSecond = 10000;
    return config;
}

NetFixture::NetFixture(server::RoomServerConfig config) {
    engine::Settings::Set("net.timeout_ms", kTransportTimeoutMs);
    engine::Settings::Set("net.connect_timeout_ms", kTransportTimeoutMs);
    server_ = std::make_unique<server::RoomServer>(std::move(config));
    // A failed start does not throw, so tests check Started() before connecting.
    started_ = server_->Start();
}

bool RawClient::Open(uint16_t port) { return transport.Open("127.0.0.1", port, 2000); }

void RawClient::Poll() {
    engine::NetTransport::Event event;
    while (transport.Poll(event)) {
        if (event.kind == engine::NetTransport::Event::Connected) connected = true;
        if (event.kind == engine::NetTransport::Event::Disconnected) {
            closed = true;
            closeCause = event.data;
        }
        if (event.kind == engine::NetTransport::Event::Received) {
            engine::wire::Message m;
            // Bytes that do not decode are dropped, so Last and CountOf see only well-formed
            // messages.
            if (engine::wire::WireMessage::Decode(event.bytes, engine::wire::WireLimits::kMaxServerMessageBytes, m) ==
                engine::wire::DecodeResult::Ok)
                received.push_back(std::move(m));
        }
    }
}

void RawClient::Send(const engine::wire::Message& message, bool reliable) {
    transport.Send(engine::wire::WireMessage::Encode(message), reliable);
}

RawClient& NetFixture::NewRaw() {
    raws_.push_back(std::make_unique<RawClient>());
    return *raws_.back();
}

// The client must come from NewRaw, because PumpUntil polls only the clients in raws_. Hello is
// sent only after the connection is up.
bool NetFixture::Greet(RawClient& raw, const std::string& version) {
    if (!raw.Open(server_->Port()) || !PumpUntil([&] { return raw.connected; })) return false;
    raw.Send(engine::wire::Hello{.version = version, .nickName = "raw"});
    return PumpUntil([&] { return raw.Last<engine::wire::Welcome>() != nullptr; });
}

Peer& NetFixture::NewPeer() {
    peers_.push_back(std::make_unique<Peer>());
    return *peers_.back();
}

bool NetFixture::Connect(Peer& peer, const std::string& version) {
    if (!peer.client.Connect("127.0.0.1", server_->Port(), version)) return false;
    return PumpUntil([&] { return peer.client.State() == engine::NetState::ConnectedToMaster; });
}

// The condition is tested before the deadline, so one that already holds returns true without
// servicing anything, and one met in the last round still counts.
bool NetFixture::PumpUntil(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        server_->Service(1);
        for (auto& peer : peers_) peer->client.Service();
        for (auto& raw : raws_) raw->Poll();
    }
    return true;
}

void NetFixture::Pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        server_->Service(1);
        for (auto& peer : peers_) peer->client.Service();
        for (auto& raw : raws_) raw->Poll();
    }
}

ServerProcess::ServerProcess(std::vector<std::string> extraArgs) {
    int out[2];
    if (pipe(out) != 0) return;
    std::vector<std::string> args = {ROOMSERVER_PATH, "--bind", "127.0.0.1", "--port", "0",
                                     "--http-port",   "0",      "--quiet"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails. The pipe then closes without a ready line, and the parent's
        // read ends.
        _exit(127);
    }
    // While the parent held this write end, a child that died early would never give end of file,
    // and fgets would hang.
    close(out[1]);
    if (pid_ < 0) {
        close(out[0]);
        return;
    }
    // The server prints one line once it listens; reading it blocks only until then.
    FILE* in = fdopen(out[0], "r");
    char line[256] = {};
    unsigned udp = 0;
    int http = -1;
    if (!in || !std::fgets(line, sizeof line, in) ||
        std::sscanf(line, "roomserver ready udp=%u http=%d", &udp, &http) != 2) {
        // Wait resets pid_, so Running() is false after a failed start.
        Signal(SIGKILL);
        Wait();
    } else {
        port_ = static_cast<uint16_t>(udp);
        httpPort_ = http;
    }
    if (in) std::fclose(in);
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        Signal(SIGKILL);
        Wait();
    }
}

void ServerProcess::Signal(int sig) {
    // The guard matters because kill with pid -1 signals every process the caller may signal.
    if (pid_ > 0) kill(pid_, sig);
}

int ServerProcess::Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    // Forgetting the reaped pid keeps the destructor from signalling a process that reuses the
    // number; a second Wait returns -1.
    pid_ = -1;
    return status;
}

} // namespace nettest
