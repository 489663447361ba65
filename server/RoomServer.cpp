#include "server/RoomServer.h"

#include "engine/core/Log.h"
#include "engine/net/wire/NetCodes.h"
#include "engine/net/wire/WireValue.h"
#include "server/HttpSide.h"
#include "server/ValueMemory.h"

#include <enet/enet.h>
#include <sys/random.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace server {
namespace wire = engine::wire;
using engine::Log;
using engine::NetIds;
namespace NetCause = engine::NetCause;

namespace {

constexpr enet_uint8 kReliableChannel = 0;
constexpr enet_uint8 kStreamChannel = 1;
constexpr size_t kChannels = 2;
constexpr int kSocketBufferBytes = 4 * 1024 * 1024;
// A sender's stream time further than this from the server's clock is replaced by the server's.
constexpr double kMaxStreamClockSkew = 10.0;
constexpr double kCheckInterval = 0.05; // how often timeouts and bounds of every client are looked at

// What the server's own records cost beside the bytes they hold (ENet's packet and command records,
// a client's and a room's structures); the memory budget counts them.
constexpr size_t kPacketOverhead = 128;
constexpr size_t kPeerOverhead = 4096;
constexpr size_t kRoomOverhead = 2048;
// Properties decoded hold more than their encoded bytes; this much more is let through.
constexpr size_t kPropsMemoryFactor = 8;

// What a message costs: one unit, and one more for each of these, so that large payloads, payloads of
// many small values and messages sent on to many are paid for by their sender.
constexpr double kBytesPerUnit = 256;
constexpr double kValuesPerUnit = 64;
constexpr double kFanOutBytesPerUnit = 2048;

void EnsureEnet() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (enet_initialize() != 0) Log::Error("roomserver: ENet failed to initialise");
    });
}

// ENet frees a packet once the client has it (reliable: acknowledged; unreliable: sent) or the
// connection is reset; the client's queued bytes go down then.
void OnPacketFreed(ENetPacket* packet) {
    auto* to = static_cast<ServerPeer*>(packet->userData);
    if (!to) return;
    const size_t bytes = std::min(to->queuedBytes, packet->dataLength + kPacketOverhead);
    to->queuedBytes -= bytes;
    if (to->queuedTotal) *to->queuedTotal -= std::min<uint64_t>(*to->queuedTotal, bytes);
}

std::string Describe(const ServerPeer& p) {
    std::string s = "client " + std::to_string(p.serial);
    if (p.actor) s += " (actor " + std::to_string(p.actor) + ")";
    return s;
}

size_t EncodedSize(const engine::ValueTable& table) { return wire::WireValue::Encode(engine::Value(table)).size(); }

// Applies a property change (none removes the key). False, with why, when the result would be larger
// than limit encoded or hold more than memoryLimit; encodedBytes and memory tell what the result is.
bool ApplyProps(engine::ValueTable& target, const engine::ValueTable& change, size_t limit, size_t& memory,
                size_t& encodedBytes) {
    engine::ValueTable next = target;
    for (const auto& [key, value] : change) {
        if (value.IsNone())
            next.erase(key);
        else
            next[key] = value;
    }
    encodedBytes = EncodedSize(next);
    const size_t held = MemoryOf(next);
    if (encodedBytes > limit || held > kPropsMemoryFactor * limit) return false;
    target = std::move(next);
    memory = held;
    return true;
}

// Counts the values a message carries, to charge the work of decoding and copying them.
struct ValueCounter {
    size_t n = 0;
    template <class T> void Int(T&) {}
    template <class T> void Byte(T&) {}
    template <class T> void Bool(T&) {}
    template <class T> void Double(T&) {}
    template <class T> void Name(T&) {}
    template <class T> void Path(T&) {}
    template <class T> void Text(T&) {}
    template <class T> void Vec3(T&) {}
    template <class T> void Quat(T&) {}
    void Table(engine::ValueTable& t) { n += CountValues(t); }
    void List(engine::ValueList& l) { n += CountValues(l); }
    void Any(engine::Value& v) { n += CountValues(v); }
    template <class T> void Sub(T& v) { v.Visit(*this); }
    template <class T> void Players(std::vector<T>& v) {
        for (T& item : v) item.Visit(*this);
    }
    template <class T> void Entries(std::vector<T>& v) {
        for (T& item : v) item.Visit(*this), ++n;
    }
};

} // namespace

RoomServer::RoomServer(RoomServerConfig config)
    : config_(std::move(config)), start_(std::chrono::steady_clock::now()) {}

RoomServer::~RoomServer() { Shutdown(); }

double RoomServer::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

int RoomServer::HttpPort() const { return http_ ? http_->Port() : -1; }

size_t RoomServer::MemoryUsed() const {
    return stats_.storedBytes + stats_.queuedBytes + stats_.incomingWaitingBytes + peers_.size() * kPeerOverhead +
           rooms_.size() * kRoomOverhead;
}

bool RoomServer::Start() {
    EnsureEnet();
    if (config_.userCap < 0 || config_.port < 0 || config_.port > 65535) {
        Log::Error("roomserver: bad port or user cap");
        return false;
    }
    // Bounds too small to serve anyone would close every client: each is raised to a floor, with a word.
    auto floor = [](auto& value, auto least, const char* what) {
        if (value >= least) return;
        Log::Error(std::string("roomserver: ") + what + " is too small; using " + std::to_string(least));
        value = least;
    };
    floor(config_.peerQueueBytes, size_t{8 * 1024}, "the queue bound per client");
    floor(config_.roomObjects, size_t{1}, "the room's object bound");
    floor(config_.roomObjectBytes, size_t{4 * 1024}, "the room's object data bound");
    floor(config_.roomBufferedCalls, size_t{1}, "the room's call bound");
    floor(config_.roomBufferedBytes, size_t{4 * 1024}, "the room's call data bound");
    floor(config_.maxMessagesPerSecond, 1, "the allowance per client");
    if (!(config_.loadBudget > 0)) {
        Log::Error("roomserver: the load budget must be above 0; using 0.75");
        config_.loadBudget = 0.75;
    }
    bounds_ = {.objects = config_.roomObjects,
               .objectBytes = config_.roomObjectBytes,
               .calls = config_.roomBufferedCalls,
               .callBytes = config_.roomBufferedBytes};
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, config_.bindHost.c_str()) != 0 &&
        enet_address_set_host(&address, config_.bindHost.c_str()) != 0) {
        Log::Error("roomserver: cannot resolve the bind address " + Printable(config_.bindHost));
        return false;
    }
    address.port = static_cast<enet_uint16>(config_.port);
    // Room past the cap for the connections that are refused: they must be accepted to be told why.
    const size_t peerCount = std::min<size_t>(static_cast<size_t>(config_.userCap) + 64, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    host_ = enet_host_create(&address, peerCount, kChannels, 0, 0);
    if (!host_) {
        Log::Error("roomserver: cannot bind UDP port " + std::to_string(config_.port));
        return false;
    }
    // Thousands of clients arrive in bursts (a league's players connecting at once); ENet's own socket
    // buffers overflow then and connects wait for retransmission. The kernel caps what is asked.
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
    // What a client may send, whole or in fragments still coming, is the incoming limit (with a little
    // slack, so a message just past it still arrives to be counted and dropped); the server's own larger
    // messages raise the bound only for the moment they are queued (SendBytes).
    host_->maximumPacketSize = wire::WireLimits::kMaxClientMessageBytes + 4096;
    host_->maximumWaitingData = 2 * wire::WireLimits::kMaxClientMessageBytes;
    // ENet ignores connects past this many from one address; the cap proper refuses with a cause below,
    // the slack lets those refusals through.
    if (config_.maxPerAddress > 0) host_->duplicatePeers = static_cast<size_t>(config_.maxPerAddress) + 16;
    ENetAddress bound{};
    enet_socket_get_address(host_->socket, &bound);
    port_ = bound.port;

    if (config_.httpPort >= 0) {
        http_ = std::make_unique<HttpSide>(config_, stats_, start_);
        if (!http_->Start()) {
            http_.reset();
            enet_host_destroy(host_);
            host_ = nullptr;
            return false;
        }
    }
    Log::Info("roomserver: listening on UDP " + std::to_string(port_) +
              (http_ ? ", HTTP " + std::to_string(http_->Port()) : std::string()) + ", user cap " +
              std::to_string(config_.userCap));
    return true;
}

void RoomServer::Run(const std::atomic<bool>& stop) {
    while (!stop.load()) Service(50);
    Shutdown();
}

void RoomServer::Service(int timeoutMs) {
    if (!host_) return;
    double begin = Now();
    const bool any = Pump();
    double busy = Now() - begin;
    if (!any && timeoutMs > 0 && host_) {
        // The wait is what the load meter leaves out: the rest is the server working.
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
        enet_socket_wait(host_->socket, &condition, static_cast<enet_uint32>(timeoutMs));
        begin = Now();
        Pump();
        busy += Now() - begin;
    }
    if (!host_) return;
    const double now = Now();
    if (now - lastCheck_ >= kCheckInterval) {
        CheckPeers(now);
        busy += Now() - now;
    }
    load_.AddBusy(busy);
    load_.Update(Now());
    stats_.loadPermille = static_cast<uint64_t>(load_.Load() * 1000.0);
}

bool RoomServer::Pump() {
    ENetEvent event;
    bool any = false;
    int result = 0;
    while (host_ && (result = enet_host_service(host_, &event, 0)) > 0) {
        any = true;
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            OnConnect(event.peer);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            OnDisconnect(event.peer);
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            auto it = peers_.find(event.peer);
            if (it != peers_.end()) OnReceive(*it->second, event.packet->data, event.packet->dataLength);
            enet_packet_destroy(event.packet);
            break;
        }
        default:
            break;
        }
        FinishKicks();
    }
    if (result < 0) Log::Error("roomserver: ENet service failed");
    return any;
}

void RoomServer::Shutdown() {
    if (!host_) return;
    for (auto& [peer, state] : peers_) enet_peer_disconnect(peer, NetCause::kServerShutdown);
    // Let the disconnects go out and be acknowledged; clients that do not answer time out on their side.
    const double until = Now() + 0.5;
    ENetEvent event;
    while (!peers_.empty() && Now() < until) {
        if (enet_host_service(host_, &event, 10) <= 0) continue;
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) OnDisconnect(event.peer);
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    // Resetting frees what is still queued, while the records the free callback counts on still live.
    for (auto& [peer, state] : peers_) enet_peer_reset(peer);
    peers_.clear();
    perAddress_.clear();
    kicked_.clear();
    roomsByAge_.clear();
    rooms_.clear();
    stats_.rooms = 0;
    stats_.peers = 0;
    stats_.storedBytes = 0;
    enet_host_flush(host_);
    enet_host_destroy(host_);
    host_ = nullptr;
    if (http_) http_->Stop();
    http_.reset();
    Log::Info("roomserver: stopped");
}

void RoomServer::OnConnect(ENetPeer* peer) {
    // Refused connections are accepted only to say why: the client reports the cause as its connect failure.
    const uint32_t address = peer->address.host;
    if (peers_.size() >= static_cast<size_t>(config_.userCap)) {
        ++stats_.refusedFull;
        enet_peer_disconnect(peer, NetCause::kTooManyUsers);
        return;
    }
    if (config_.maxPerAddress > 0 && perAddress_[address] >= config_.maxPerAddress) {
        ++stats_.refusedAddress;
        enet_peer_disconnect(peer, NetCause::kTooManyUsers);
        return;
    }
    if (load_.Load() > config_.loadBudget) {
        // Past its capacity the server keeps what it serves: the clients in rooms keep their latency.
        ++stats_.refusedBusy;
        enet_peer_disconnect(peer, NetCause::kTooManyUsers);
        return;
    }
    auto state = std::make_unique<ServerPeer>();
    state->peer = peer;
    state->serial = nextPeerSerial_++;
    state->address = address;
    state->connectedAt = Now();
    state->lastMessageAt = state->connectedAt;
    state->allowance.Reset(config_.maxMessagesPerSecond, state->connectedAt);
    state->queuedTotal = &stats_.queuedBytes;
    const auto timeout = static_cast<enet_uint32>(std::max(100, config_.timeoutMs));
    enet_peer_timeout(peer, 0, timeout, timeout);
    peers_[peer] = std::move(state);
    ++perAddress_[address];
    ++stats_.connects;
    stats_.peers = peers_.size();
}

void RoomServer::OnDisconnect(ENetPeer* peer) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return; // a refused connection
    ServerPeer& state = *it->second;
    if (state.room) RemoveMember(state, false);
    if (!state.props.empty()) AdjustStored(-static_cast<long>(state.propsMemory));
    std::erase(kicked_, &state);
    auto count = perAddress_.find(state.address);
    if (count != perAddress_.end() && --count->second <= 0) perAddress_.erase(count);
    peers_.erase(it);
    ++stats_.disconnects;
    stats_.peers = peers_.size();
}

void RoomServer::CheckPeers(double now) {
    lastCheck_ = now;
    uint64_t waitingTotal = 0;
    for (auto& [enetPeer, p] : peers_) {
        if (p->closing) continue;
        ServerPeer& peer = *p;
        if (!peer.greeted) {
            if (now - peer.connectedAt > config_.greetingTimeoutMs / 1000.0) {
                peer.greeted = true; // only once
                Kick(peer, NetCause::kKicked, stats_.droppedOutOfPlace, "sent no greeting");
            }
            continue;
        }
        if (!peer.room && now - peer.outOfRoomSince > config_.lobbyTimeoutMs / 1000.0) {
            Kick(peer, NetCause::kKicked, stats_.kickedIdle, "joined no room in time");
            continue;
        }
        if (now - peer.lastMessageAt > config_.idleTimeoutMs / 1000.0) {
            Kick(peer, NetCause::kKicked, stats_.kickedIdle, "sent nothing for too long");
            continue;
        }
        if (peer.queuedBytes > config_.peerQueueBytes) {
            if (peer.backlogSince == 0) {
                peer.backlogSince = now;
            } else if (now - peer.backlogSince > config_.backlogGraceMs / 1000.0) {
                Kick(peer, NetCause::kKicked, stats_.kickedBacklog, "does not read what is sent to it");
                continue;
            }
        } else {
            peer.backlogSince = 0;
        }
        // ENet holds incoming data only for messages not yet whole (fragments, reliable gaps): the
        // events of this pass have taken the rest.
        const size_t waiting = enetPeer->totalWaitingData;
        waitingTotal += waiting;
        if (waiting == 0) {
            peer.waitingSince = 0;
        } else if (peer.waitingSince == 0) {
            peer.waitingSince = now;
        } else if (now - peer.waitingSince > config_.fragmentTimeoutMs / 1000.0) {
            Kick(peer, NetCause::kKicked, stats_.kickedStalled, "left a message unfinished");
        }
    }
    stats_.incomingWaitingBytes = waitingTotal;
    stats_.peakIncomingWaitingBytes = std::max<uint64_t>(stats_.peakIncomingWaitingBytes, waitingTotal);
    stats_.memoryBytes = MemoryUsed();
    FinishKicks();
}

void RoomServer::Kick(ServerPeer& peer, int32_t cause, ServerStats::Counter& counter, const std::string& why) {
    if (peer.closing) return;
    peer.closing = true;
    ++counter;
    LogPeer(peer, true, "roomserver: " + Describe(peer) + " " + why + "; disconnected");
    // An orderly disconnect drops what is queued for the client at once; its record stays until ENet
    // reports the end.
    enet_peer_disconnect(peer.peer, static_cast<enet_uint32>(cause));
    kicked_.push_back(&peer);
}

void RoomServer::FinishKicks() {
    // Leaving a room sends notices that may close further clients: the list can grow while it is read.
    for (size_t i = 0; i < kicked_.size(); ++i)
        if (kicked_[i]->room) RemoveMember(*kicked_[i], false);
    kicked_.clear();
}

void RoomServer::LogPeer(ServerPeer& peer, bool error, const std::string& text) {
    const double now = Now();
    if (!peer.log.Allow(now) || !log_.Allow(now)) return;
    std::string line = text;
    const int skipped = peer.log.TakeSuppressed() + log_.TakeSuppressed();
    if (skipped > 0) line += " (" + std::to_string(skipped) + " lines left out before this one)";
    if (error)
        Log::Error(line);
    else
        Log::Info(line);
}

void RoomServer::Drop(ServerPeer& from, ServerStats::Counter& counter, const std::string& why) {
    ++counter;
    LogPeer(from, true, "roomserver: dropped a message from " + Describe(from) + ": " + Printable(why));
}

void RoomServer::Refuse(ServerPeer& from, wire::MsgType request, int32_t viewId, int32_t cause,
                        const std::string& why) {
    ++stats_.refusedRequests;
    LogPeer(from, true, "roomserver: refused a request of " + Describe(from) + ": " + why);
    Send(from,
         wire::Refused{.request = static_cast<uint8_t>(request), .viewId = viewId, .cause = cause, .message = why});
}

bool RoomServer::RequireRoom(ServerPeer& from, const char* what) {
    if (from.room) return true;
    Drop(from, stats_.droppedOutOfPlace, std::string(what) + " outside a room");
    return false;
}

void RoomServer::Charge(double units) { work_ += units; }

void RoomServer::OnReceive(ServerPeer& from, const uint8_t* data, size_t size) {
    ++stats_.messagesIn;
    stats_.bytesIn += size;
    if (from.closing) return;
    const double now = Now();
    // The size is paid before decoding; the values and the work once they are known.
    const double entry = 1.0 + static_cast<double>(size) / kBytesPerUnit;
    if (!from.allowance.Take(entry, now)) {
        ++stats_.droppedRateLimited;
        return; // a flood is not worth a log line per message
    }
    from.lastMessageAt = now;
    ++from.messages;
    serving_ = &from;
    work_ = entry;
    fanOutBytes_ = 0;
    Message message;
    std::string error;
    const auto result = wire::WireMessage::Decode(std::string_view(reinterpret_cast<const char*>(data), size),
                                                  wire::WireLimits::kMaxClientMessageBytes, message, &error);
    if (result != wire::DecodeResult::Ok) {
        Drop(from, result == wire::DecodeResult::Oversized ? stats_.droppedOversized : stats_.droppedMalformed, error);
    } else if (!wire::IsFromClient(wire::TypeOf(message))) {
        Drop(from, stats_.droppedOutOfPlace, "a server message");
    } else if (!from.greeted && !std::holds_alternative<wire::Hello>(message)) {
        Drop(from, stats_.droppedOutOfPlace, "a message before the greeting");
    } else {
        ValueCounter counter;
        std::visit([&](auto& m) { m.Visit(counter); }, message);
        work_ += static_cast<double>(counter.n) / kValuesPerUnit;
        Dispatch(from, message);
    }
    work_ += static_cast<double>(fanOutBytes_) / kFanOutBytesPerUnit;
    from.allowance.Charge(work_ - entry);
    stats_.workUnits += static_cast<uint64_t>(std::ceil(work_));
    serving_ = nullptr;
}

struct RoomServer::Dispatcher {
    RoomServer& s;
    ServerPeer& p;
    void operator()(wire::Hello& m) {
        if (p.greeted) return s.Drop(p, s.stats_.droppedOutOfPlace, "a second greeting");
        if (m.protocol != wire::WireLimits::kProtocol) {
            ++s.stats_.refusedProtocol;
            p.greeted = true;
            p.closing = true;
            enet_peer_disconnect(p.peer, NetCause::kProtocolMismatch);
            return;
        }
        p.greeted = true;
        p.outOfRoomSince = s.Now();
        p.version = std::move(m.version);
        p.nickName = std::move(m.nickName);
        s.Send(p, wire::Welcome{.serverTime = s.Now()});
    }
    void operator()(wire::TimeRequest& m) {
        s.Send(p, wire::TimeReply{.clientTime = m.clientTime, .serverTime = s.Now()});
    }
    void operator()(wire::SetNickName& m) { s.SetNickName(p, m); }
    void operator()(wire::JoinRandom& m) { s.JoinRandom(p, m); }
    void operator()(wire::CreateRoom& m) { s.CreateRoom(p, wire::JoinOp::Create, std::move(m.name), m.options); }
    void operator()(wire::JoinOrCreate& m) { s.JoinByName(p, wire::JoinOp::JoinOrCreate, m.name, &m.options); }
    void operator()(wire::JoinRoom& m) { s.JoinByName(p, wire::JoinOp::Join, m.name, nullptr); }
    void operator()(wire::LeaveRoom&) {
        if (s.RequireRoom(p, "leave")) s.RemoveMember(p, true);
    }
    void operator()(wire::SetRoomProps& m) { s.SetRoomProps(p, m); }
    void operator()(wire::SetPlayerProps& m) { s.SetPlayerProps(p, m); }
    void operator()(wire::SetRoomFlags& m) { s.SetRoomFlags(p, m); }
    void operator()(wire::Instantiate& m) { s.Instantiate(p, m); }
    void operator()(wire::Destroy& m) { s.Destroy(p, m); }
    void operator()(wire::TransferOwner& m) { s.TransferOwner(p, m); }
    void operator()(wire::Rpc& m) { s.Rpc(p, m); }
    void operator()(wire::RaiseEvent& m) { s.RaiseEvent(p, m); }
    void operator()(wire::StreamBatch& m) { s.StreamBatch(p, m); }
    template <class T> void operator()(T&) { s.Drop(p, s.stats_.droppedOutOfPlace, "a server message"); }
};

void RoomServer::Dispatch(ServerPeer& from, Message& message) { std::visit(Dispatcher{*this, from}, message); }

void RoomServer::Send(ServerPeer& to, const Message& message, bool reliable) {
    SendBytes(to, wire::WireMessage::Encode(message), reliable);
}

bool RoomServer::SendBytes(ServerPeer& to, const std::string& bytes, bool reliable) {
    if (to.closing) return false;
    const size_t cost = bytes.size() + kPacketOverhead;
    if (!reliable && to.queuedBytes + cost > config_.peerQueueBytes) {
        ++stats_.skippedStreams; // a newer state follows; a slow reader just sees fewer
        return false;
    }
    if (reliable && to.queuedBytes + cost > HardQueueBound()) {
        // Dropping a reliable message would leave the client with a wrong picture of its room.
        Kick(to, NetCause::kKicked, stats_.kickedBacklog, "has too much queued for it");
        return false;
    }
    // One packet per receiver, so each client's queue is counted exactly; freed when the client has it.
    ENetPacket* packet = enet_packet_create(
        bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
    if (!packet) return false;
    packet->userData = &to;
    packet->freeCallback = OnPacketFreed;
    to.queuedBytes += cost;
    stats_.queuedBytes += cost;
    const size_t limit = host_->maximumPacketSize;
    host_->maximumPacketSize = std::max(limit, bytes.size());
    const int sent = enet_peer_send(to.peer, reliable ? kReliableChannel : kStreamChannel, packet);
    host_->maximumPacketSize = limit;
    if (sent != 0) {
        enet_packet_destroy(packet); // the callback takes the bytes off again
        return false;
    }
    ++stats_.packetsOut;
    if (serving_) fanOutBytes_ += bytes.size();
    stats_.peakPeerQueuedBytes = std::max<uint64_t>(stats_.peakPeerQueuedBytes, to.queuedBytes);
    return true;
}

void RoomServer::Broadcast(Room& room, const std::string& bytes, int32_t except, bool reliable) {
    for (auto& [actor, member] : room.members)
        if (actor != except) SendBytes(*member, bytes, reliable);
}

void RoomServer::ToAudience(Room& room, int32_t sender, uint8_t audience, const std::string& bytes, bool reliable) {
    switch (static_cast<wire::Audience>(audience)) {
    case wire::Audience::Others:
        Broadcast(room, bytes, sender, reliable);
        break;
    case wire::Audience::All:
        Broadcast(room, bytes, 0, reliable);
        break;
    case wire::Audience::Master: {
        auto it = room.members.find(room.master);
        if (it != room.members.end()) SendBytes(*it->second, bytes, reliable);
        break;
    }
    }
}

void RoomServer::LogRoom(const Room& room, const std::string& what, ServerPeer* cause) {
    const std::string line = "room '" + Printable(room.name) + "' [" + Printable(room.version) + "]: " + what + " (" +
                             std::to_string(room.members.size()) + "/" + std::to_string(room.Capacity()) + ")";
    if (cause)
        LogPeer(*cause, false, line);
    else if (log_.Allow(Now()))
        Log::Info(line);
}

void RoomServer::AdjustStored(long delta) {
    const auto now = static_cast<long>(stats_.storedBytes.load());
    stats_.storedBytes = static_cast<uint64_t>(std::max(0L, now + delta));
}

// ---- lobby

std::string RoomServer::RoomKey(const std::string& version, const std::string& name) const {
    // The version text goes first with its length, so no pair of texts can collide.
    return std::to_string(version.size()) + ":" + version + name;
}

std::string RoomServer::NewRoomName() {
    // From the system's secure source: hidden rooms are found by name only, so names must not be guessable.
    unsigned char random[16] = {};
    size_t got = 0;
    while (got < sizeof random) {
        const ssize_t n = getrandom(random + got, sizeof random - got, 0);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return {};
        }
        got += static_cast<size_t>(n);
    }
    std::string name = "room-";
    char hex[3];
    for (unsigned char byte : random) {
        std::snprintf(hex, sizeof hex, "%02x", byte);
        name += hex;
    }
    return name;
}

bool RoomServer::ValidOptions(const wire::RoomOptions& options, std::string& why) const {
    if (options.maxPlayers < 0 || options.maxPlayers > Room::kMaxPlayers) {
        why = "player limit out of range";
        return false;
    }
    engine::ValueTable props;
    size_t memory = 0, encoded = 0;
    if (!ApplyProps(props, options.props, Room::kMaxRoomPropsBytes, memory, encoded)) {
        why = "room properties too large";
        return false;
    }
    return true;
}

void RoomServer::Fail(ServerPeer& from, wire::JoinOp op, int32_t cause, const std::string& message) {
    Send(from, wire::JoinFailed{.op = static_cast<uint8_t>(op), .cause = cause, .message = message});
}

bool RoomServer::AdmitJoin(ServerPeer& from, wire::JoinOp op) {
    if (from.room) {
        ++stats_.droppedOutOfPlace;
        Fail(from, op, NetCause::kBadRequest, "already in a room");
        return false;
    }
    if (MemoryUsed() > config_.memoryBudgetBytes) {
        ++stats_.refusedMemory;
        Fail(from, op, NetCause::kTooManyUsers, "the server is full");
        return false;
    }
    if (load_.Load() > config_.loadBudget) {
        ++stats_.refusedBusy;
        Fail(from, op, NetCause::kTooManyUsers, "the server is busy");
        return false;
    }
    return true;
}

bool RoomServer::FitsReplay(ServerPeer& from, wire::JoinOp op, const Room& room) {
    const size_t replay = room.StoredBytes() + (room.objects.size() + room.buffered.size() + 1) * kPacketOverhead;
    if (from.queuedBytes + replay <= HardQueueBound()) return true;
    Fail(from, op, NetCause::kLimitReached, "too much is queued for this client to take the room's state");
    return false;
}

void RoomServer::JoinRandom(ServerPeer& from, const wire::JoinRandom& m) {
    if (!AdmitJoin(from, wire::JoinOp::Random)) return;
    for (auto& [serial, room] : roomsByAge_) {
        if (room->version != from.version || !room->open || !room->visible || room->IsFull() ||
            !room->CanTakeMoreActors())
            continue;
        if (m.maxPlayers > 0 && room->maxPlayers != m.maxPlayers) continue;
        if (!FitsReplay(from, wire::JoinOp::Random, *room)) return;
        AddMember(from, *room, false);
        return;
    }
    Fail(from, wire::JoinOp::Random, NetCause::kNoRandomRoom, "no open room with a free place");
}

void RoomServer::CreateRoom(ServerPeer& from, wire::JoinOp op, std::string name, wire::RoomOptions& options) {
    if (!AdmitJoin(from, op)) return;
    std::string why;
    if (!ValidOptions(options, why)) {
        ++stats_.droppedOutOfPlace;
        return Fail(from, op, NetCause::kBadRequest, why);
    }
    if (name.empty()) name = NewRoomName();
    if (name.empty()) {
        Log::Error("roomserver: the system's random source failed; no room name");
        return Fail(from, op, NetCause::kBadRequest, "no room name could be made");
    }
    const std::string key = RoomKey(from.version, name);
    if (rooms_.count(key)) return Fail(from, op, NetCause::kRoomNameTaken, "a room of that name exists");
    auto room = std::make_unique<Room>(from.version, name, nextRoomSerial_++, options);
    Room& ref = *room;
    ref.propsMemory = MemoryOf(ref.props);
    AdjustStored(static_cast<long>(ref.propsMemory));
    rooms_[key] = std::move(room);
    roomsByAge_[ref.serial] = &ref;
    ++stats_.roomsCreated;
    stats_.rooms = rooms_.size();
    AddMember(from, ref, true);
}

void RoomServer::JoinByName(ServerPeer& from, wire::JoinOp op, const std::string& name, wire::RoomOptions* create) {
    if (!AdmitJoin(from, op)) return;
    if (name.empty()) return Fail(from, op, NetCause::kBadRequest, "a room name is needed");
    auto it = rooms_.find(RoomKey(from.version, name));
    if (it == rooms_.end()) {
        if (create) return CreateRoom(from, op, name, *create);
        return Fail(from, op, NetCause::kRoomNotFound, "no room of that name");
    }
    Room& room = *it->second;
    if (!room.open) return Fail(from, op, NetCause::kRoomClosed, "the room is closed");
    if (room.IsFull() || !room.CanTakeMoreActors()) return Fail(from, op, NetCause::kRoomFull, "the room is full");
    if (!FitsReplay(from, op, room)) return;
    AddMember(from, room, false);
}

void RoomServer::AddMember(ServerPeer& peer, Room& room, bool created) {
    const int32_t actor = room.FreeActor();
    room.members[actor] = &peer;
    peer.room = &room;
    peer.actor = actor;
    // The master stays who it is: a joiner given a freed lower number does not take its place.
    if (room.master == 0) room.master = actor;

    wire::Joined joined;
    joined.room = room.name;
    joined.actor = actor;
    joined.master = room.master;
    joined.created = created;
    joined.lastRoomViewId = room.lastRoomViewId;
    joined.options = {
        .maxPlayers = room.maxPlayers, .isOpen = room.open, .isVisible = room.visible, .props = room.props};
    for (auto& [a, member] : room.members)
        joined.players.push_back({.actor = a, .nickName = member->nickName, .props = member->props});
    Send(peer, joined);
    // A joiner first gets the live objects, then the buffered calls, each in the order they happened.
    for (const RoomObject* object : room.ObjectsInOrder()) SendBytes(peer, object->bytes, true);
    for (const BufferedCall& call : room.buffered) SendBytes(peer, call.bytes, true);

    Broadcast(room,
              wire::WireMessage::Encode(
                  wire::PlayerEntered{.player = {.actor = actor, .nickName = peer.nickName, .props = peer.props}}),
              actor);
    LogRoom(room,
            (created ? "created by actor " : "actor ") + std::to_string(actor) + (created ? "" : " joined") +
                (peer.nickName.empty() ? "" : " '" + Printable(peer.nickName) + "'"),
            &peer);
}

void RoomServer::RemoveMember(ServerPeer& peer, bool tellPeer) {
    Room& room = *peer.room;
    const int32_t actor = peer.actor;
    room.members.erase(actor);
    peer.room = nullptr;
    peer.actor = 0;
    peer.outOfRoomSince = Now();
    if (tellPeer) Send(peer, wire::Left{});

    if (room.members.empty()) {
        LogRoom(room, "actor " + std::to_string(actor) + " left; the room ends", &peer);
        AdjustStored(-static_cast<long>(room.StoredBytes() + room.propsMemory));
        roomsByAge_.erase(room.serial);
        rooms_.erase(RoomKey(room.version, room.name)); // room is gone from here on
        stats_.rooms = rooms_.size();
        return;
    }
    // The leaver's objects go with it, and with them their buffered calls; then its own buffered calls.
    // Room objects it made stay, held by the room's own share from now on.
    std::vector<int32_t> owned;
    for (const auto& [id, object] : room.objects)
        if (object.owner == actor) owned.push_back(id);
    for (int32_t id : owned) DestroyObject(room, id, 0);
    const size_t before = room.StoredBytes();
    room.DropBufferedFrom(actor);
    room.OrphanObjectsOf(actor);
    AdjustStored(static_cast<long>(room.StoredBytes()) - static_cast<long>(before));

    if (room.master == actor) {
        room.master = room.LowestActor();
        Broadcast(room, wire::WireMessage::Encode(wire::MasterSwitched{.master = room.master}), 0);
        LogRoom(room, "the master is now actor " + std::to_string(room.master), &peer);
    }
    Broadcast(room, wire::WireMessage::Encode(wire::PlayerLeft{.actor = actor}), 0);
    LogRoom(room, "actor " + std::to_string(actor) + " left", &peer);
}

// ---- in a room

void RoomServer::SetNickName(ServerPeer& from, wire::SetNickName& m) {
    from.nickName = std::move(m.nickName);
    if (from.room)
        Broadcast(*from.room,
                  wire::WireMessage::Encode(wire::NickChanged{.actor = from.actor, .nickName = from.nickName}),
                  from.actor);
}

void RoomServer::SetRoomProps(ServerPeer& from, wire::SetRoomProps& m) {
    if (!RequireRoom(from, "room properties")) return;
    Room& room = *from.room;
    if (m.props.empty()) return;
    size_t memory = room.propsMemory, encoded = 0;
    const bool applied = ApplyProps(room.props, m.props, Room::kMaxRoomPropsBytes, memory, encoded);
    Charge(static_cast<double>(encoded) / kBytesPerUnit); // the whole table is copied and measured
    if (!applied)
        return Refuse(from, wire::MsgType::SetRoomProps, 0, NetCause::kLimitReached,
                      "room properties would grow too large");
    AdjustStored(static_cast<long>(memory) - static_cast<long>(room.propsMemory));
    room.propsMemory = memory;
    Broadcast(room,
              wire::WireMessage::Encode(wire::RoomPropsChanged{.sender = from.actor, .props = std::move(m.props)}), 0);
}

void RoomServer::SetPlayerProps(ServerPeer& from, wire::SetPlayerProps& m) {
    if (m.props.empty()) return;
    size_t memory = from.propsMemory, encoded = 0;
    const bool applied = ApplyProps(from.props, m.props, Room::kMaxPlayerPropsBytes, memory, encoded);
    Charge(static_cast<double>(encoded) / kBytesPerUnit);
    if (!applied)
        return Refuse(from, wire::MsgType::SetPlayerProps, 0, NetCause::kLimitReached,
                      "player properties would grow too large");
    AdjustStored(static_cast<long>(memory) - static_cast<long>(from.propsMemory));
    from.propsMemory = memory;
    // Outside a room they are kept and shown to the room joined next.
    if (from.room)
        Broadcast(*from.room,
                  wire::WireMessage::Encode(wire::PlayerPropsChanged{.actor = from.actor, .props = std::move(m.props)}),
                  0);
}

void RoomServer::SetRoomFlags(ServerPeer& from, const wire::SetRoomFlags& m) {
    if (!RequireRoom(from, "room flags")) return;
    if (m.open < -1 || m.open > 1 || m.visible < -1 || m.visible > 1)
        return Drop(from, stats_.droppedMalformed, "room flags out of range");
    Room& room = *from.room;
    if (from.actor != room.master) {
        // The master closes and hides the room at the race start; nobody else may open or show it again.
        ++stats_.droppedUnauthorized;
        return Refuse(from, wire::MsgType::SetRoomFlags, 0, NetCause::kNotMaster,
                      "only the master changes the room's flags");
    }
    const bool open = m.open < 0 ? room.open : m.open == 1;
    const bool visible = m.visible < 0 ? room.visible : m.visible == 1;
    if (open == room.open && visible == room.visible) return;
    room.open = open;
    room.visible = visible;
    Broadcast(room,
              wire::WireMessage::Encode(wire::RoomFlagsChanged{.sender = from.actor, .open = open, .visible = visible}),
              0);
    LogRoom(room, std::string(open ? "open" : "closed") + ", " + (visible ? "visible" : "hidden"), &from);
}

void RoomServer::Instantiate(ServerPeer& from, wire::Instantiate& m) {
    if (!RequireRoom(from, "an instantiation")) return;
    Room& room = *from.room;
    if (m.path.empty()) return Drop(from, stats_.droppedMalformed, "instantiation without a template path");
    if (m.roomOwned) {
        if (from.actor != room.master) {
            ++stats_.droppedUnauthorized;
            return Refuse(from, wire::MsgType::Instantiate, m.viewId, NetCause::kNotMaster,
                          "only the master creates room objects");
        }
        // Room ids count up from the highest so far: one far ahead would leave later masters none.
        if (!NetIds::IsRoomId(m.viewId) || m.viewId > room.lastRoomViewId + Room::kRoomIdLead)
            return Drop(from, stats_.droppedUnauthorized,
                        "room object id " + std::to_string(m.viewId) + " is outside the room's block");
    } else if (!NetIds::InBlockOf(m.viewId, from.actor)) {
        return Drop(from, stats_.droppedUnauthorized, "object id " + std::to_string(m.viewId) + " is not the sender's");
    }
    if (room.objects.count(m.viewId)) return Drop(from, stats_.droppedUnauthorized, "object id in use");

    RoomObject object{.viewId = m.viewId, .owner = m.roomOwned ? 0 : from.actor, .creator = from.actor};
    object.chargedTo = from.actor;
    object.bytes = wire::WireMessage::Encode(wire::Instantiated{.viewId = m.viewId,
                                                                .owner = object.owner,
                                                                .creator = from.actor,
                                                                .path = std::move(m.path),
                                                                .pos = m.pos,
                                                                .rot = m.rot,
                                                                .group = m.group,
                                                                .data = std::move(m.data),
                                                                .serverTime = Now()});
    // The id is taken even if the object is refused: the master's own count has moved past it.
    if (m.roomOwned) room.lastRoomViewId = std::max(room.lastRoomViewId, m.viewId);
    std::string why;
    if (!room.CanHoldObject(from.actor, object.bytes.size(), bounds_, why)) {
        // The sender made its copy at once: it hears that the room has none, and loses it.
        Refuse(from, wire::MsgType::Instantiate, m.viewId, NetCause::kLimitReached, why);
        Send(from, wire::Destroyed{.viewId = m.viewId});
        return;
    }
    const RoomObject& kept = room.AddObject(std::move(object));
    AdjustStored(static_cast<long>(kept.bytes.size()));
    Broadcast(room, kept.bytes, from.actor);
}

void RoomServer::DestroyObject(Room& room, int32_t viewId, int32_t except) {
    const size_t before = room.StoredBytes();
    if (!room.RemoveObject(viewId)) return;
    AdjustStored(static_cast<long>(room.StoredBytes()) - static_cast<long>(before));
    Broadcast(room, wire::WireMessage::Encode(wire::Destroyed{.viewId = viewId}), except);
}

void RoomServer::Destroy(ServerPeer& from, const wire::Destroy& m) {
    if (!RequireRoom(from, "a destruction")) return;
    Room& room = *from.room;
    auto it = room.objects.find(m.viewId);
    if (it == room.objects.end()) {
        ++stats_.droppedUnknownObject; // two clients may destroy the same object; not worth a line
        return;
    }
    if (room.Controller(it->second) != from.actor && from.actor != room.master)
        return Drop(from, stats_.droppedUnauthorized, "destruction of another's object");
    DestroyObject(room, m.viewId, from.actor);
}

void RoomServer::TransferOwner(ServerPeer& from, const wire::TransferOwner& m) {
    if (!RequireRoom(from, "an ownership transfer")) return;
    Room& room = *from.room;
    auto it = room.objects.find(m.viewId);
    if (it == room.objects.end()) {
        ++stats_.droppedUnknownObject;
        return;
    }
    RoomObject& object = it->second;
    if (room.Controller(object) != from.actor && from.actor != room.master)
        return Drop(from, stats_.droppedUnauthorized, "transfer of another's object");
    if (m.owner != 0 && !room.members.count(m.owner))
        return Drop(from, stats_.droppedOutOfPlace, "transfer to an actor not in the room");
    // The kept notice is rewritten with the new owner; what that costs is the sender's.
    Charge(2.0 * static_cast<double>(object.bytes.size()) / kBytesPerUnit);
    Message stored;
    if (wire::WireMessage::Decode(object.bytes, wire::WireLimits::kMaxServerMessageBytes, stored) !=
            wire::DecodeResult::Ok ||
        !std::holds_alternative<wire::Instantiated>(stored))
        return Log::Error("roomserver: a kept object notice no longer reads; the transfer is dropped");
    std::get<wire::Instantiated>(stored).owner = m.owner;
    const size_t before = room.StoredBytes();
    room.SetObjectBytes(object, wire::WireMessage::Encode(stored));
    AdjustStored(static_cast<long>(room.StoredBytes()) - static_cast<long>(before));
    object.owner = m.owner;
    Broadcast(room, wire::WireMessage::Encode(wire::OwnerChanged{.viewId = m.viewId, .owner = m.owner}), 0);
}

void RoomServer::Rpc(ServerPeer& from, wire::Rpc& m) {
    if (!RequireRoom(from, "a call")) return;
    Room& room = *from.room;
    if (m.audience >= wire::kAudienceCount || m.method.empty())
        return Drop(from, stats_.droppedMalformed, "call without a method or with a bad audience");
    if (!room.objects.count(m.viewId)) {
        ++stats_.droppedUnknownObject; // the object may have just been destroyed
        return;
    }
    const std::string bytes = wire::WireMessage::Encode(wire::RpcRelay{.sender = from.actor,
                                                                       .viewId = m.viewId,
                                                                       .method = std::move(m.method),
                                                                       .args = std::move(m.args),
                                                                       .serverTime = Now()});
    if (m.buffered && static_cast<wire::Audience>(m.audience) != wire::Audience::Master) {
        std::string why;
        if (!room.CanBufferCall(from.actor, bytes.size(), bounds_, why)) {
            ++stats_.bufferRefused;
            Refuse(from, wire::MsgType::Rpc, m.viewId, NetCause::kLimitReached,
                   why + "; the call is relayed, not kept");
        } else {
            room.AddBufferedCall({.sender = from.actor, .viewId = m.viewId, .bytes = bytes});
            AdjustStored(static_cast<long>(bytes.size()));
        }
    }
    ToAudience(room, from.actor, m.audience, bytes);
}

void RoomServer::RaiseEvent(ServerPeer& from, wire::RaiseEvent& m) {
    if (!RequireRoom(from, "an event")) return;
    if (m.audience >= wire::kAudienceCount) return Drop(from, stats_.droppedMalformed, "event with a bad audience");
    ToAudience(*from.room, from.actor, m.audience,
               wire::WireMessage::Encode(
                   wire::EventRelay{.sender = from.actor, .code = m.code, .content = std::move(m.content)}));
}

void RoomServer::StreamBatch(ServerPeer& from, wire::StreamBatch& m) {
    if (!from.room) {
        ++stats_.droppedOutOfPlace; // streams may still be in flight after a leave
        return;
    }
    Room& room = *from.room;
    // Only the states of objects the sender acts for go on; others are dropped one by one.
    size_t kept = 0;
    for (auto& entry : m.entries) {
        auto it = room.objects.find(entry.viewId);
        if (it == room.objects.end()) {
            ++stats_.droppedUnknownObject;
        } else if (room.Controller(it->second) != from.actor) {
            Drop(from, stats_.droppedUnauthorized, "state of another's object " + std::to_string(entry.viewId));
        } else {
            if (kept != static_cast<size_t>(&entry - m.entries.data())) m.entries[kept] = std::move(entry);
            ++kept;
        }
    }
    m.entries.resize(kept);
    if (m.entries.empty()) return;
    const double now = Now();
    const double sendTime = std::fabs(m.sendTime - now) > kMaxStreamClockSkew ? now : m.sendTime;
    Broadcast(room,
              wire::WireMessage::Encode(
                  wire::StreamRelay{.sender = from.actor, .sendTime = sendTime, .entries = std::move(m.entries)}),
              from.actor, false);
}

} // namespace server
