/*
 * Runs the client's line to its server over an ENet host with a single peer. Open creates the host
 * and starts the handshake; its outcome comes later out of Poll, and Send refuses until the peer
 * is connected. A disconnect event clears only the peer, while Abandon frees the host and ends
 * both. Simulated loss lives outside the object, in a table by host that one mutex guards for the
 * whole process.
 */
#include "engine/net/NetTransport.h"

#include "engine/core/Log.h"
#include "engine/net/wire/WireLimits.h"

#include <enet/enet.h>

#include <map>
#include <mutex>

namespace engine {
namespace {

// Initialises ENet once per process, at the first Open; a failure is logged and not tried again.
void EnsureEnet() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (enet_initialize() != 0) Log::Error("net: ENet failed to initialise");
    });
}

// ENet's intercept hook carries no context of its own: each lossy host's share and generator by host.
struct Loss {
    uint32_t threshold = 0; // a datagram is dropped when the next draw is below it
    uint32_t state = 1;
};
std::mutex lossMutex;
std::map<const ENetHost*, Loss> lossByHost;
uint64_t droppedTotal = 0;

int DropSome(ENetHost* host, ENetEvent*) {
    std::lock_guard<std::mutex> lock(lossMutex);
    auto it = lossByHost.find(host);
    if (it == lossByHost.end()) return 0;
    uint32_t& x = it->second.state; // xorshift32: cheap, and the same drops for the same seed
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    if (x >= it->second.threshold) return 0;
    ++droppedTotal;
    // 1 tells ENet the datagram is dealt with, so it is never parsed; 0 lets it through.
    return 1;
}

// Entries are keyed by address, so one must go before its host is freed.
void ForgetLoss(const ENetHost* host) {
    std::lock_guard<std::mutex> lock(lossMutex);
    lossByHost.erase(host);
}

} // namespace

NetTransport::~NetTransport() { Abandon(); }

uint64_t NetTransport::DroppedDatagrams() {
    std::lock_guard<std::mutex> lock(lossMutex);
    return droppedTotal;
}

void NetTransport::SetIncomingLoss(double share, uint32_t seed) {
    loss_ = share > 0.0 ? (share < 1.0 ? share : 1.0) : 0.0;
    // xorshift never leaves state 0, and draws of 0 would drop every datagram, so seed 0 becomes
    // 1.
    lossSeed_ = seed != 0 ? seed : 1;
}

bool NetTransport::Open(const std::string& host, uint16_t port, uint32_t timeoutMs) {
    Abandon();
    EnsureEnet();
    ENetAddress address{};
    if (enet_address_set_host(&address, host.c_str()) != 0) {
        Log::Error("net: cannot resolve the server address '" + host + "'");
        return false;
    }
    address.port = port;
    host_ = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!host_) {
        Log::Error("net: cannot open a client socket");
        return false;
    }
    host_->maximumPacketSize = wire::WireLimits::kMaxServerMessageBytes;
    if (loss_ > 0.0) {
        std::lock_guard<std::mutex> lock(lossMutex);
        // Scales the share to the range of a 32-bit draw: 0.25 gives 1073741823, and about one
        // draw in four falls below it.
        lossByHost[host_] = Loss{static_cast<uint32_t>(loss_ * 4294967295.0), lossSeed_};
        host_->intercept = DropSome;
    }
    host_->maximumWaitingData = 4 * wire::WireLimits::kMaxServerMessageBytes;
    peer_ = enet_host_connect(host_, &address, 2, 0);
    if (!peer_) {
        Log::Error("net: cannot start connecting");
        Abandon();
        return false;
    }
    SetTimeout(timeoutMs);
    return true;
}

void NetTransport::SetTimeout(uint32_t timeoutMs) {
    // With minimum and maximum equal, the retry limit (0 keeps ENet's default) cannot move the
    // cutoff for unacknowledged reliable data.
    if (peer_) enet_peer_timeout(peer_, 0, timeoutMs, timeoutMs);
}

bool NetTransport::Poll(Event& out) {
    if (!host_) return false;
    ENetEvent event;
    const int result = enet_host_service(host_, &event, 0);
    if (result <= 0) return false;
    out = Event{};
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        out.kind = Event::Connected;
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        out.kind = Event::Disconnected;
        out.data = event.data;
        // ENet has already reset this peer; clearing it keeps Send and the closing calls off it
        // while the host stays open.
        peer_ = nullptr;
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        out.kind = Event::Received;
        out.bytes.assign(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength);
        enet_packet_destroy(event.packet);
        break;
    default:
        break;
    }
    return true;
}

bool NetTransport::Send(const std::string& bytes, bool reliable) {
    if (!peer_ || peer_->state != ENET_PEER_STATE_CONNECTED) return false;
    ENetPacket* packet = enet_packet_create(
        bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
    if (!packet) return false;
    if (enet_peer_send(peer_, reliable ? 0 : 1, packet) != 0) {
        // ENet takes over a packet only when queueing succeeds, so a refused one is still freed
        // here.
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void NetTransport::Flush() {
    if (host_) enet_host_flush(host_);
}

void NetTransport::Close() {
    // The host stays, so Poll must keep running for the queue to drain and the disconnect to
    // finish.
    if (peer_) enet_peer_disconnect_later(peer_, 0);
    Flush();
}

void NetTransport::CloseNow() {
    if (peer_) enet_peer_disconnect_now(peer_, 0);
    Abandon();
}

void NetTransport::Abandon() {
    if (!host_) return;
    // Destroying the host resets the peer without a word to the server, which then times it out.
    ForgetLoss(host_);
    enet_host_destroy(host_);
    host_ = nullptr;
    peer_ = nullptr;
}

uint32_t NetTransport::RoundTripMs() const { return peer_ ? peer_->roundTripTime : 0; }

} // namespace engine
