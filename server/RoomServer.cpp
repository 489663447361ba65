#include "server/RoomServer.h"

#include "engine/core/Log.h"
#include "engine/net/wire/NetCodes.h"
#include "engine/net/wire/WireValue.h"
#include "server/HttpSide.h"

#include <enet/enet.h>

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
constexpr int kMaxLoggedDropsPerPeer = 20;
constexpr int kSocketBufferBytes = 4 * 1024 * 1024;
// A sender's stream time further than this from the server's clock is replaced by the server's.
constexpr double kMaxStreamClockSkew = 10.0;

void EnsureEnet() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (enet_initialize() != 0) Log::Error("roomserver: ENet failed to initialise");
    });
}

std::string Describe(const ServerPeer& p) {
    std::string s = "client " + std::to_string(p.serial);
    if (p.actor) s += " (actor " + std::to_string(p.actor) + ")";
    return s;
}

size_t EncodedSize(const engine::ValueTable& table) { return wire::WireValue::Encode(engine::Value(table)).size(); }

// Applies a property change (none removes the key); false when the result would be larger than limit.
bool ApplyProps(engine::ValueTable& target, const engine::ValueTable& change, size_t limit) {
    engine::ValueTable next = target;
    for (const auto& [key, value] : change) {
        if (value.IsNone())
            next.erase(key);
        else
            next[key] = value;
    }
    if (EncodedSize(next) > limit) return false;
    target = std::move(next);
    return true;
}

} // namespace

RoomServer::RoomServer(RoomServerConfig config)
    : config_(std::move(config)), start_(std::chrono::steady_clock::now()), random_(std::random_device{}()) {}

RoomServer::~RoomServer() { Shutdown(); }

double RoomServer::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

int RoomServer::HttpPort() const { return http_ ? http_->Port() : -1; }

bool RoomServer::Start() {
    EnsureEnet();
    if (config_.userCap < 0 || config_.port < 0 || config_.port > 65535) {
        Log::Error("roomserver: bad port or user cap");
        return false;
    }
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, config_.bindHost.c_str()) != 0 &&
        enet_address_set_host(&address, config_.bindHost.c_str()) != 0) {
        Log::Error("roomserver: cannot resolve the bind address " + config_.bindHost);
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
    host_->maximumPacketSize = wire::WireLimits::kMaxServerMessageBytes;
    host_->maximumWaitingData = 4 * wire::WireLimits::kMaxClientMessageBytes;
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
    ENetEvent event;
    int result = enet_host_service(host_, &event, static_cast<enet_uint32>(std::max(0, timeoutMs)));
    while (result > 0) {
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
        if (!host_) return;
        result = enet_host_service(host_, &event, 0);
    }
    if (result < 0) Log::Error("roomserver: ENet service failed");
    if (Now() - lastGreetingCheck_ >= 1.0) CheckGreetings();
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
    for (auto& [peer, state] : peers_) enet_peer_reset(peer);
    peers_.clear();
    roomsByAge_.clear();
    rooms_.clear();
    stats_.rooms = 0;
    stats_.peers = 0;
    enet_host_flush(host_);
    enet_host_destroy(host_);
    host_ = nullptr;
    if (http_) http_->Stop();
    http_.reset();
    Log::Info("roomserver: stopped");
}

void RoomServer::OnConnect(ENetPeer* peer) {
    if (peers_.size() >= static_cast<size_t>(config_.userCap)) {
        // Accepted only to say why: the client reports the cause as its connect failure.
        ++stats_.refusedFull;
        enet_peer_disconnect(peer, NetCause::kTooManyUsers);
        return;
    }
    auto state = std::make_unique<ServerPeer>();
    state->peer = peer;
    state->serial = nextPeerSerial_++;
    state->connectedAt = Now();
    state->tokens = 2.0 * config_.maxMessagesPerSecond;
    state->tokensAt = state->connectedAt;
    const auto timeout = static_cast<enet_uint32>(std::max(100, config_.timeoutMs));
    enet_peer_timeout(peer, 0, timeout, timeout);
    peers_[peer] = std::move(state);
    ++stats_.connects;
    stats_.peers = peers_.size();
}

void RoomServer::OnDisconnect(ENetPeer* peer) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return; // a refused connection
    if (it->second->room) RemoveMember(*it->second, false);
    peers_.erase(it);
    ++stats_.disconnects;
    stats_.peers = peers_.size();
}

void RoomServer::CheckGreetings() {
    lastGreetingCheck_ = Now();
    for (auto& [peer, state] : peers_) {
        if (!state->greeted && lastGreetingCheck_ - state->connectedAt > config_.greetingTimeoutMs / 1000.0) {
            state->greeted = true; // only once
            state->closing = true;
            ++stats_.droppedOutOfPlace;
            Log::Error("roomserver: " + Describe(*state) + " sent no greeting; disconnected");
            enet_peer_disconnect(peer, NetCause::kKicked);
        }
    }
}

bool RoomServer::TakeToken(ServerPeer& p) {
    const double now = Now();
    const double rate = std::max(1, config_.maxMessagesPerSecond);
    p.tokens = std::min(2.0 * rate, p.tokens + (now - p.tokensAt) * rate);
    p.tokensAt = now;
    if (p.tokens < 1.0) return false;
    p.tokens -= 1.0;
    return true;
}

void RoomServer::Drop(ServerPeer& from, ServerStats::Counter& counter, const std::string& why) {
    ++counter;
    if (from.loggedDrops < kMaxLoggedDropsPerPeer) {
        Log::Error("roomserver: dropped a message from " + Describe(from) + ": " + why);
    } else if (from.loggedDrops == kMaxLoggedDropsPerPeer) {
        Log::Error("roomserver: further drops from " + Describe(from) + " are counted, not logged");
    }
    ++from.loggedDrops;
}

bool RoomServer::RequireRoom(ServerPeer& from, const char* what) {
    if (from.room) return true;
    Drop(from, stats_.droppedOutOfPlace, std::string(what) + " outside a room");
    return false;
}

void RoomServer::OnReceive(ServerPeer& from, const uint8_t* data, size_t size) {
    ++stats_.messagesIn;
    stats_.bytesIn += size;
    if (from.closing) return;
    if (!TakeToken(from)) {
        ++stats_.droppedRateLimited;
        return; // a flood is not worth a log line per message
    }
    if (size > wire::WireLimits::kMaxClientMessageBytes) {
        Drop(from, stats_.droppedOversized, std::to_string(size) + " bytes");
        return;
    }
    Message message;
    std::string error;
    const auto result = wire::WireMessage::Decode(std::string_view(reinterpret_cast<const char*>(data), size),
                                                  wire::WireLimits::kMaxClientMessageBytes, message, &error);
    if (result != wire::DecodeResult::Ok) {
        Drop(from, result == wire::DecodeResult::Oversized ? stats_.droppedOversized : stats_.droppedMalformed, error);
        return;
    }
    if (!wire::IsFromClient(wire::TypeOf(message))) {
        Drop(from, stats_.droppedOutOfPlace, "a server message");
        return;
    }
    if (!from.greeted && !std::holds_alternative<wire::Hello>(message)) {
        Drop(from, stats_.droppedOutOfPlace, "a message before the greeting");
        return;
    }
    Dispatch(from, message);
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

void RoomServer::SendBytes(ServerPeer& to, const std::string& bytes, bool reliable) {
    ENetPacket* packet = enet_packet_create(
        bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
    if (enet_peer_send(to.peer, reliable ? kReliableChannel : kStreamChannel, packet) != 0)
        enet_packet_destroy(packet);
    else
        ++stats_.packetsOut;
}

void RoomServer::Broadcast(Room& room, const std::string& bytes, int32_t except, bool reliable) {
    // One packet shared by every receiver; ENet frees it when the last one has sent it.
    ENetPacket* packet = enet_packet_create(
        bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
    for (auto& [actor, member] : room.members) {
        if (actor == except) continue;
        if (enet_peer_send(member->peer, reliable ? kReliableChannel : kStreamChannel, packet) == 0)
            ++stats_.packetsOut;
    }
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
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

void RoomServer::LogRoom(const Room& room, const std::string& what) const {
    Log::Info("room '" + room.name + "' [" + room.version + "]: " + what + " (" + std::to_string(room.members.size()) +
              "/" + std::to_string(room.Capacity()) + ")");
}

// ---- lobby

std::string RoomServer::RoomKey(const std::string& version, const std::string& name) const {
    // The version text goes first with its length, so no pair of texts can collide.
    return std::to_string(version.size()) + ":" + version + name;
}

std::string RoomServer::NewRoomName() {
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random_()));
    return "room-" + std::to_string(nextRoomSerial_) + "-" + suffix;
}

bool RoomServer::ValidOptions(const wire::RoomOptions& options, std::string& why) const {
    if (options.maxPlayers < 0 || options.maxPlayers > Room::kMaxPlayers) {
        why = "player limit out of range";
        return false;
    }
    engine::ValueTable props;
    if (!ApplyProps(props, options.props, Room::kMaxRoomPropsBytes)) {
        why = "room properties too large";
        return false;
    }
    return true;
}

void RoomServer::Fail(ServerPeer& from, wire::JoinOp op, int32_t cause, const std::string& message) {
    Send(from, wire::JoinFailed{.op = static_cast<uint8_t>(op), .cause = cause, .message = message});
}

void RoomServer::JoinRandom(ServerPeer& from, const wire::JoinRandom& m) {
    if (from.room) {
        ++stats_.droppedOutOfPlace;
        return Fail(from, wire::JoinOp::Random, NetCause::kBadRequest, "already in a room");
    }
    for (auto& [serial, room] : roomsByAge_) {
        if (room->version != from.version || !room->open || !room->visible || room->IsFull() ||
            !room->CanTakeMoreActors())
            continue;
        if (m.maxPlayers > 0 && room->maxPlayers != m.maxPlayers) continue;
        AddMember(from, *room, false);
        return;
    }
    Fail(from, wire::JoinOp::Random, NetCause::kNoRandomRoom, "no open room with a free place");
}

void RoomServer::CreateRoom(ServerPeer& from, wire::JoinOp op, std::string name, wire::RoomOptions& options) {
    if (from.room) {
        ++stats_.droppedOutOfPlace;
        return Fail(from, op, NetCause::kBadRequest, "already in a room");
    }
    std::string why;
    if (!ValidOptions(options, why)) {
        ++stats_.droppedOutOfPlace;
        return Fail(from, op, NetCause::kBadRequest, why);
    }
    if (name.empty()) name = NewRoomName();
    const std::string key = RoomKey(from.version, name);
    if (rooms_.count(key)) return Fail(from, op, NetCause::kRoomNameTaken, "a room of that name exists");
    auto room = std::make_unique<Room>(from.version, name, nextRoomSerial_++, options);
    Room& ref = *room;
    rooms_[key] = std::move(room);
    roomsByAge_[ref.serial] = &ref;
    ++stats_.roomsCreated;
    stats_.rooms = rooms_.size();
    AddMember(from, ref, true);
}

void RoomServer::JoinByName(ServerPeer& from, wire::JoinOp op, const std::string& name, wire::RoomOptions* create) {
    if (from.room) {
        ++stats_.droppedOutOfPlace;
        return Fail(from, op, NetCause::kBadRequest, "already in a room");
    }
    if (name.empty()) return Fail(from, op, NetCause::kBadRequest, "a room name is needed");
    auto it = rooms_.find(RoomKey(from.version, name));
    if (it == rooms_.end()) {
        if (create) return CreateRoom(from, op, name, *create);
        return Fail(from, op, NetCause::kRoomNotFound, "no room of that name");
    }
    Room& room = *it->second;
    if (!room.open) return Fail(from, op, NetCause::kRoomClosed, "the room is closed");
    if (room.IsFull() || !room.CanTakeMoreActors()) return Fail(from, op, NetCause::kRoomFull, "the room is full");
    AddMember(from, room, false);
}

void RoomServer::AddMember(ServerPeer& peer, Room& room, bool created) {
    const int32_t actor = room.nextActor++;
    room.members[actor] = &peer;
    peer.room = &room;
    peer.actor = actor;
    room.master = room.LowestActor();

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
    for (const RoomObject* object : room.ObjectsInOrder()) Send(peer, object->info);
    for (const BufferedCall& call : room.buffered) SendBytes(peer, call.bytes, true);

    Broadcast(room,
              wire::WireMessage::Encode(
                  wire::PlayerEntered{.player = {.actor = actor, .nickName = peer.nickName, .props = peer.props}}),
              actor);
    LogRoom(room, (created ? "created by actor " : "actor ") + std::to_string(actor) + (created ? "" : " joined") +
                      (peer.nickName.empty() ? "" : " '" + peer.nickName + "'"));
}

void RoomServer::RemoveMember(ServerPeer& peer, bool tellPeer) {
    Room& room = *peer.room;
    const int32_t actor = peer.actor;
    room.members.erase(actor);
    peer.room = nullptr;
    peer.actor = 0;
    if (tellPeer) Send(peer, wire::Left{});

    if (room.members.empty()) {
        LogRoom(room, "actor " + std::to_string(actor) + " left; the room ends");
        roomsByAge_.erase(room.serial);
        rooms_.erase(RoomKey(room.version, room.name)); // room is gone from here on
        stats_.rooms = rooms_.size();
        return;
    }
    // The leaver's objects go with it, and with them their buffered calls; then its own buffered calls.
    std::vector<int32_t> owned;
    for (const auto& [id, object] : room.objects)
        if (object.info.owner == actor) owned.push_back(id);
    for (int32_t id : owned) DestroyObject(room, id, 0);
    room.DropBufferedFrom(actor);

    const int32_t oldMaster = room.master;
    room.master = room.LowestActor();
    if (room.master != oldMaster) {
        Broadcast(room, wire::WireMessage::Encode(wire::MasterSwitched{.master = room.master}), 0);
        LogRoom(room, "the master is now actor " + std::to_string(room.master));
    }
    Broadcast(room, wire::WireMessage::Encode(wire::PlayerLeft{.actor = actor}), 0);
    LogRoom(room, "actor " + std::to_string(actor) + " left");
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
    if (!ApplyProps(room.props, m.props, Room::kMaxRoomPropsBytes))
        return Drop(from, stats_.droppedOutOfPlace, "room properties would grow too large");
    Broadcast(room,
              wire::WireMessage::Encode(wire::RoomPropsChanged{.sender = from.actor, .props = std::move(m.props)}), 0);
}

void RoomServer::SetPlayerProps(ServerPeer& from, wire::SetPlayerProps& m) {
    if (m.props.empty()) return;
    if (!ApplyProps(from.props, m.props, Room::kMaxPlayerPropsBytes))
        return Drop(from, stats_.droppedOutOfPlace, "player properties would grow too large");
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
    const bool open = m.open < 0 ? room.open : m.open == 1;
    const bool visible = m.visible < 0 ? room.visible : m.visible == 1;
    if (open == room.open && visible == room.visible) return;
    room.open = open;
    room.visible = visible;
    Broadcast(room,
              wire::WireMessage::Encode(wire::RoomFlagsChanged{.sender = from.actor, .open = open, .visible = visible}),
              0);
    LogRoom(room, std::string(open ? "open" : "closed") + ", " + (visible ? "visible" : "hidden"));
}

void RoomServer::Instantiate(ServerPeer& from, wire::Instantiate& m) {
    if (!RequireRoom(from, "an instantiation")) return;
    Room& room = *from.room;
    if (m.path.empty()) return Drop(from, stats_.droppedMalformed, "instantiation without a template path");
    if (m.roomOwned ? (!NetIds::IsRoomId(m.viewId) || from.actor != room.master)
                    : !NetIds::InBlockOf(m.viewId, from.actor))
        return Drop(from, stats_.droppedUnauthorized, "object id " + std::to_string(m.viewId) + " is not the sender's");
    if (room.objects.count(m.viewId)) return Drop(from, stats_.droppedUnauthorized, "object id in use");
    if (room.objects.size() >= Room::kMaxObjects) return Drop(from, stats_.droppedOutOfPlace, "too many objects");
    const size_t dataBytes = wire::WireValue::Encode(engine::Value(m.data)).size() + m.path.size();
    if (room.objectDataBytes + dataBytes > Room::kMaxObjectDataBytes)
        return Drop(from, stats_.droppedOutOfPlace, "the room's objects hold too much data");

    RoomObject& object = room.objects[m.viewId];
    object.order = room.nextObjectOrder++;
    object.dataBytes = dataBytes;
    room.objectDataBytes += dataBytes;
    object.info = wire::Instantiated{.viewId = m.viewId,
                                     .owner = m.roomOwned ? 0 : from.actor,
                                     .creator = from.actor,
                                     .path = std::move(m.path),
                                     .pos = m.pos,
                                     .rot = m.rot,
                                     .group = m.group,
                                     .data = std::move(m.data),
                                     .serverTime = Now()};
    if (m.roomOwned) room.lastRoomViewId = std::max(room.lastRoomViewId, m.viewId);
    Broadcast(room, wire::WireMessage::Encode(object.info), from.actor);
}

void RoomServer::DestroyObject(Room& room, int32_t viewId, int32_t except) {
    auto it = room.objects.find(viewId);
    if (it == room.objects.end()) return;
    room.objectDataBytes -= it->second.dataBytes;
    room.objects.erase(it);
    room.DropBufferedOf(viewId);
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
    if (room.Controller(it->second) != from.actor && from.actor != room.master)
        return Drop(from, stats_.droppedUnauthorized, "transfer of another's object");
    if (m.owner != 0 && !room.members.count(m.owner))
        return Drop(from, stats_.droppedOutOfPlace, "transfer to an actor not in the room");
    it->second.info.owner = m.owner;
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
        if (room.buffered.size() >= Room::kMaxBufferedCalls ||
            room.bufferedBytes + bytes.size() > Room::kMaxBufferedBytes) {
            ++stats_.bufferRefused;
            if (from.loggedDrops++ < kMaxLoggedDropsPerPeer)
                Log::Error("roomserver: room '" + room.name + "' buffer is full; a call is relayed but not kept");
        } else {
            room.buffered.push_back({.sender = from.actor, .viewId = m.viewId, .bytes = bytes});
            room.bufferedBytes += bytes.size();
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
