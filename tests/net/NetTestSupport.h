#pragma once

#include "engine/net/NetClient.h"
#include "server/RoomServer.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nettest {

// Everything a client was told, as short lines ("joined", "entered 2", "event 7 from 1") plus the last
// values of each kind, so tests can wait for a line and then look at the data.
class Recorder : public engine::NetListener {
public:
    std::vector<std::string> lines;
    std::vector<engine::ValueTable> roomProps;
    std::vector<std::pair<int32_t, engine::ValueTable>> playerProps;
    struct Event {
        uint8_t code;
        engine::Value content;
        int32_t sender;
    };
    std::vector<Event> events;
    int32_t lastCause = -1;

    bool Has(const std::string& line) const;
    int Count(const std::string& line) const;

    void OnConnectedToService() override { lines.push_back("service"); }
    void OnConnectedToMaster() override { lines.push_back("master"); }
    void OnConnectFailed(int32_t cause) override { Add("connect failed", cause); }
    void OnJoinedLobby() override { lines.push_back("lobby"); }
    void OnCreatedRoom() override { lines.push_back("created"); }
    void OnJoinedRoom() override { lines.push_back("joined"); }
    void OnJoinRoomFailed(int32_t cause, const std::string&) override { Add("join failed", cause); }
    void OnCreateRoomFailed(int32_t cause, const std::string&) override { Add("create failed", cause); }
    void OnJoinRandomFailed(int32_t cause, const std::string&) override { Add("random failed", cause); }
    void OnLeftRoom() override { lines.push_back("left room"); }
    void OnPlayerEntered(const engine::NetPlayer& p) override { lines.push_back("entered " + std::to_string(p.actor)); }
    void OnPlayerLeft(const engine::NetPlayer& p) override { lines.push_back("gone " + std::to_string(p.actor)); }
    void OnMasterClientSwitched(const engine::NetPlayer& p) override {
        lines.push_back("master is " + std::to_string(p.actor));
    }
    void OnRoomPropertiesChanged(const engine::ValueTable& changed) override {
        roomProps.push_back(changed);
        lines.push_back("room props");
    }
    void OnPlayerPropertiesChanged(const engine::NetPlayer& p, const engine::ValueTable& changed) override {
        playerProps.emplace_back(p.actor, changed);
        lines.push_back("player props " + std::to_string(p.actor));
    }
    void OnDisconnected(int32_t cause) override { Add("disconnected", cause); }
    void OnEvent(uint8_t code, const engine::Value& content, int32_t sender) override {
        events.push_back({code, content, sender});
        lines.push_back("event " + std::to_string(code) + " from " + std::to_string(sender));
    }

private:
    void Add(const std::string& what, int32_t cause) {
        lastCause = cause;
        lines.push_back(what + " " + std::to_string(cause));
    }
};

// A networked object's copy in a test: it records calls and states, writes what it is given.
class TestView : public engine::NetView {
public:
    explicit TestView(engine::NetObjectInfo info) : info(std::move(info)) {}
    engine::NetObjectInfo info;
    struct Call {
        std::string method;
        engine::ValueList args;
        engine::NetMessageInfo info;
    };
    std::vector<Call> calls;
    struct State {
        engine::ValueList values;
        engine::NetMessageInfo info;
    };
    std::vector<State> states;
    std::function<void(engine::NetStream&)> writer;
    bool destroyed = false;
    std::vector<int32_t> owners;

    void OnNetRpc(const std::string& method, const engine::ValueList& args, const engine::NetMessageInfo& i) override {
        calls.push_back({method, args, i});
    }
    void OnNetStreamWrite(engine::NetStream& stream, const engine::NetMessageInfo&) override {
        if (writer) writer(stream);
    }
    void OnNetStreamRead(engine::NetStream& stream, const engine::NetMessageInfo& i) override {
        states.push_back({stream.Values(), i});
    }
    void OnNetDestroy() override { destroyed = true; }
    void OnNetOwnerChanged(int32_t owner, int32_t) override { owners.push_back(owner); }
    std::vector<std::string> Methods() const;
};

// One test client: the service client, its recorder and the copies of objects it was given.
struct Peer {
    engine::NetClient client;
    Recorder recorder;
    std::map<int32_t, std::unique_ptr<TestView>> views;

    Peer();
    TestView* View(int32_t viewId);
};

// A client that speaks the wire format directly, to send what a well-behaved client never would.
struct RawClient {
    engine::NetTransport transport;
    bool connected = false;
    bool closed = false;
    uint32_t closeCause = 0;
    std::vector<engine::wire::Message> received;

    bool Open(uint16_t port);
    void Poll();
    void Send(const engine::wire::Message& message, bool reliable = true);
    void SendBytes(const std::string& bytes, bool reliable = true) { transport.Send(bytes, reliable); }
    template <class T> const T* Last() const {
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (const T* m = std::get_if<T>(&*it)) return m;
        return nullptr;
    }
    template <class T> int CountOf() const {
        int n = 0;
        for (const auto& m : received) n += std::holds_alternative<T>(m) ? 1 : 0;
        return n;
    }
};

// A room server in this process, serviced from the test's thread together with the clients, so a run
// needs no threads. Waits are bounded poll loops that service the network.
class NetFixture {
public:
    // One thread services the server and every client, so a slow stretch of the test (a frame that
    // builds a level, a busy machine) stops both ends of every connection at once and looks like
    // silence to both. The transport timeouts are far above any such stall; tests of timeouts set
    // their own.
    static constexpr int kTransportTimeoutMs = 10000;
    explicit NetFixture(server::RoomServerConfig config = DefaultConfig());
    static server::RoomServerConfig DefaultConfig();

    server::RoomServer& Server() { return *server_; }
    bool Started() const { return started_; }
    Peer& NewPeer();
    RawClient& NewRaw();
    // Opens a raw client, greets the server and waits for its welcome.
    bool Greet(RawClient& raw, const std::string& version = "1.1");
    // Connects with the version and waits for the welcome.
    bool Connect(Peer& peer, const std::string& version = "1.1");
    // Services the server and every peer until done() or the bound passes.
    bool PumpUntil(const std::function<bool()>& done, double seconds = 30);
    // Services for a short while (to let things that should not happen have their chance).
    void Pump(int rounds = 50);

private:
    std::unique_ptr<server::RoomServer> server_;
    bool started_ = false;
    std::vector<std::unique_ptr<Peer>> peers_;
    std::vector<std::unique_ptr<RawClient>> raws_;
};

// A roomserver process, for the scenarios that stop or kill it.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> extraArgs = {});
    ~ServerProcess();
    bool Running() const { return pid_ > 0; }
    uint16_t Port() const { return port_; }
    int HttpPort() const { return httpPort_; }
    void Signal(int sig);
    // Waits for the process to end; its exit status, or -1.
    int Wait();

private:
    int pid_ = -1;
    uint16_t port_ = 0;
    int httpPort_ = -1;
};

} // namespace nettest
