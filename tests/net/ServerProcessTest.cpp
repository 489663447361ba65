// The roomserver program itself, for what only a separate process shows: stopping and dying.

#include "tests/net/NetTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/wait.h>

using namespace engine;
using namespace nettest;

namespace {

// Holds several clients and drives them from the test's own thread through PumpUntil. The peers
// sit behind unique_ptr, so growing the vector doesn't move them.
struct Clients {
    std::vector<std::unique_ptr<Peer>> peers;

    explicit Clients(int n) {
        // Set before the peers are built. One second is far below the ten that PumpUntil waits, so
        // a silent server can be noticed within one wait.
        Settings::Set("net.timeout_ms", 1000);
        for (int i = 0; i < n; ++i) peers.push_back(std::make_unique<Peer>());
    }
    // Tests the condition before the clock, so one that already holds returns true without
    // servicing anybody. Each round services every peer, not just the one being waited for, so
    // clients already in the room stay served while a later one joins.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            for (auto& p : peers) p->client.Service();
        }
        return true;
    }
    // Takes the peers one at a time: connect, wait for ConnectedToMaster, then join. The room
    // request comes after that state because it needs an established connection, and peer 0 is the
    // one that finds no "race" room yet.
    bool AllInRoom(uint16_t port) {
        for (auto& p : peers) {
            if (!p->client.Connect("127.0.0.1", port, "1.1")) return false;
            if (!PumpUntil([&] { return p->client.State() == NetState::ConnectedToMaster; })) return false;
            p->client.JoinOrCreateRoom("race");
            if (!PumpUntil([&] { return p->client.InRoom(); })) return false;
        }
        return true;
    }
    bool AllSaw(const std::string& line) {
        return PumpUntil([&] {
            for (auto& p : peers)
                if (!p->recorder.Has(line)) return false;
            return true;
        });
    }
};

} // namespace

TEST(ServerProcess, AStoppedServerGivesEveryClientADisconnectedNotice) {
    Log::SetEcho(false);
    ServerProcess server;
    ASSERT_TRUE(server.Running());
    Clients clients(3);
    ASSERT_TRUE(clients.AllInRoom(server.Port()));
    NetView* racer = clients.peers[0]->client.Instantiate("Racer", {}, {});
    ASSERT_NE(racer, nullptr);

    server.Signal(SIGTERM);
    ASSERT_TRUE(clients.AllSaw("disconnected " + std::to_string(NetCause::kServerShutdown)));
    // The wait status packs exit code and signal together, so WIFEXITED has to hold before
    // WEXITSTATUS means anything; death by SIGTERM itself would fail here.
    const int status = server.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a clean stop on SIGTERM";
    for (auto& p : clients.peers) {
        EXPECT_EQ(p->client.State(), NetState::Disconnected);
        EXPECT_EQ(p->client.CurrentRoom(), nullptr);
    }
    EXPECT_TRUE(clients.peers[0]->View(racer->ViewId())->destroyed) << "local copies go with the room";
    Log::SetEcho(true);
}

TEST(ServerProcess, AKilledServerIsNoticedByTheClientsTimeout) {
    Log::SetEcho(false);
    ServerProcess server;
    ASSERT_TRUE(server.Running());
    Clients clients(2);
    ASSERT_TRUE(clients.AllInRoom(server.Port()));
    // SIGKILL can't be caught, so the server sends no farewell and silence is all the clients have
    // to go by.
    server.Signal(SIGKILL);
    server.Wait();
    ASSERT_TRUE(clients.AllSaw("disconnected " + std::to_string(NetCause::kTimedOut)));
    Log::SetEcho(true);
}

TEST(ServerProcess, AnUnreachableServerFailsTheConnect) {
    Log::SetEcho(false);
    Settings::Set("net.connect_timeout_ms", 300);
    Clients clients(1);
    // A port nobody listens on: the process is started and stopped to find one that was free.
    uint16_t port;
    {
        ServerProcess server;
        ASSERT_TRUE(server.Running());
        port = server.Port();
        server.Signal(SIGKILL);
        server.Wait();
    }
    // True means just that the attempt has started; the failure arrives later as a recorded line.
    ASSERT_TRUE(clients.peers[0]->client.Connect("127.0.0.1", port, "1.1"));
    ASSERT_TRUE(clients.AllSaw("connect failed " + std::to_string(NetCause::kServerUnreachable)));
    EXPECT_TRUE(clients.peers[0]->client.IsIdle());
    // Settings outlive the test, so the 300 ms must not stay behind for later ones.
    Settings::Set("net.connect_timeout_ms", 2000);
    Log::SetEcho(true);
}
