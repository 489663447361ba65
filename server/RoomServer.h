#pragma once

#include "engine/net/wire/WireMessage.h"
#include "server/LoadMeter.h"
#include "server/LogLimiter.h"
#include "server/Room.h"
#include "server/RoomServerConfig.h"
#include "server/ServerPeer.h"
#include "server/ServerStats.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

namespace server {

class HttpSide;

// The relay: one process, many rooms, clients over ENet (channel 0 reliable, channel 1 unreliable and
// sequenced for state streams). Single-threaded: Service() does all the work on the caller's thread;
// only the HTTP side runs a thread of its own, and it only reads the counters.
//
// Every relayed message carries the sender's actor number as the server knows it. What a client sends
// is checked before it touches a room: malformed, oversized and out-of-place messages are dropped and
// counted, and a client can only reach the room it is in. Every client is bounded: the work its
// messages cost, what the server queues for it, its share of its room, how long it may idle.
class RoomServer {
public:
    explicit RoomServer(RoomServerConfig config);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Binds the UDP port and, unless disabled, the HTTP side. False, with a logged error, when either fails.
    bool Start();
    // Waits up to timeoutMs for traffic and handles everything that has arrived.
    void Service(int timeoutMs);
    // Services until stop becomes true, then shuts down.
    void Run(const std::atomic<bool>& stop);
    // Tells every client the server is going away, gives the notices a moment to leave, and closes.
    void Shutdown();

    uint16_t Port() const { return port_; }
    int HttpPort() const;
    const ServerStats& Stats() const { return stats_; }
    size_t RoomCount() const { return rooms_.size(); }
    size_t PeerCount() const { return peers_.size(); }
    double Now() const;
    double Load() const { return load_.Load(); }
    // Held memory as the server counts it: what rooms keep, what is queued and waiting, per-client records.
    size_t MemoryUsed() const;

private:
    using Message = engine::wire::Message;
    struct Dispatcher; // one handler per client message type

    bool Pump();
    void OnConnect(_ENetPeer* peer);
    void OnDisconnect(_ENetPeer* peer);
    void OnReceive(ServerPeer& from, const uint8_t* data, size_t size);
    void Dispatch(ServerPeer& from, Message& message);
    void CheckPeers(double now);

    void Drop(ServerPeer& from, ServerStats::Counter& counter, const std::string& why);
    bool RequireRoom(ServerPeer& from, const char* what);
    // Turns down a well-formed request with a notice to its sender.
    void Refuse(ServerPeer& from, engine::wire::MsgType request, int32_t viewId, int32_t cause, const std::string& why);
    // Closes a client from the server's side; it leaves its room at once.
    void Kick(ServerPeer& peer, int32_t cause, ServerStats::Counter& counter, const std::string& why);
    void FinishKicks();
    void LogPeer(ServerPeer& peer, bool error, const std::string& text);
    // Adds work the current message caused, in units, to its sender's bill.
    void Charge(double units);

    void Send(ServerPeer& to, const Message& message, bool reliable = true);
    // Queues bytes for one client within its bound; false when they were not queued.
    bool SendBytes(ServerPeer& to, const std::string& bytes, bool reliable);
    // Sends one encoded message to every member but except (0: none).
    void Broadcast(Room& room, const std::string& bytes, int32_t except, bool reliable = true);
    void ToAudience(Room& room, int32_t sender, uint8_t audience, const std::string& bytes, bool reliable = true);
    size_t HardQueueBound() const { return 4 * config_.peerQueueBytes; }

    // Lobby and rooms.
    void JoinRandom(ServerPeer& from, const engine::wire::JoinRandom& m);
    void CreateRoom(ServerPeer& from, engine::wire::JoinOp op, std::string name, engine::wire::RoomOptions& options);
    void JoinByName(ServerPeer& from, engine::wire::JoinOp op, const std::string& name,
                    engine::wire::RoomOptions* createOptions);
    void Fail(ServerPeer& from, engine::wire::JoinOp op, int32_t cause, const std::string& message);
    // The server-wide gates on new rooms and joins (memory, load); false after answering the request.
    bool AdmitJoin(ServerPeer& from, engine::wire::JoinOp op);
    // Whether the joiner can take the room's replay within its queue bound; false after answering.
    bool FitsReplay(ServerPeer& from, engine::wire::JoinOp op, const Room& room);
    void AddMember(ServerPeer& peer, Room& room, bool created);
    void RemoveMember(ServerPeer& peer, bool tellPeer);
    std::string RoomKey(const std::string& version, const std::string& name) const;
    std::string NewRoomName();
    bool ValidOptions(const engine::wire::RoomOptions& options, std::string& why) const;

    // In-room operations.
    void SetRoomProps(ServerPeer& from, engine::wire::SetRoomProps& m);
    void SetPlayerProps(ServerPeer& from, engine::wire::SetPlayerProps& m);
    void SetRoomFlags(ServerPeer& from, const engine::wire::SetRoomFlags& m);
    void SetNickName(ServerPeer& from, engine::wire::SetNickName& m);
    void Instantiate(ServerPeer& from, engine::wire::Instantiate& m);
    void Destroy(ServerPeer& from, const engine::wire::Destroy& m);
    void TransferOwner(ServerPeer& from, const engine::wire::TransferOwner& m);
    void Rpc(ServerPeer& from, engine::wire::Rpc& m);
    void RaiseEvent(ServerPeer& from, engine::wire::RaiseEvent& m);
    void StreamBatch(ServerPeer& from, engine::wire::StreamBatch& m);
    void DestroyObject(Room& room, int32_t viewId, int32_t except);
    void AdjustStored(long delta);

    void LogRoom(const Room& room, const std::string& what, ServerPeer* cause);

    RoomServerConfig config_;
    ServerStats stats_;
    _ENetHost* host_ = nullptr;
    uint16_t port_ = 0;
    std::unique_ptr<HttpSide> http_;
    std::chrono::steady_clock::time_point start_;
    double lastCheck_ = 0;
    uint64_t nextPeerSerial_ = 1;
    uint64_t nextRoomSerial_ = 1;
    LoadMeter load_;
    LogLimiter log_{200, 1000}; // every line, whoever caused it
    RoomBounds bounds_;

    ServerPeer* serving_ = nullptr; // the client whose message is being handled
    double work_ = 0;               // what that message has cost so far
    size_t fanOutBytes_ = 0;        // what it made the server send

    std::unordered_map<_ENetPeer*, std::unique_ptr<ServerPeer>> peers_;
    std::unordered_map<uint32_t, int> perAddress_;
    std::vector<ServerPeer*> kicked_;
    std::map<std::string, std::unique_ptr<Room>> rooms_; // by version and name
    std::map<uint64_t, Room*> roomsByAge_;               // random join looks here, oldest first
};

} // namespace server
