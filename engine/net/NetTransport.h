#pragma once

#include <cstdint>
#include <string>

struct _ENetHost;
struct _ENetPeer;

namespace engine {

// The client's ENet connection to one server: channel 0 reliable and ordered, channel 1 unreliable and
// sequenced (state streams). Polled, never threaded.
class NetTransport {
public:
    struct Event {
        enum Kind { None, Connected, Disconnected, Received } kind = None;
        uint32_t data = 0; // the cause a disconnect came with
        std::string bytes;
    };

    NetTransport() = default;
    NetTransport(const NetTransport&) = delete;
    NetTransport& operator=(const NetTransport&) = delete;
    ~NetTransport();

    // Starts connecting; false (logged) when the address does not resolve or ENet cannot start.
    bool Open(const std::string& host, uint16_t port, uint32_t timeoutMs);
    bool IsOpen() const { return host_ != nullptr; }
    // Takes one event off the connection, sending what is queued; false when there is none.
    bool Poll(Event& out);
    bool Send(const std::string& bytes, bool reliable);
    void Flush();
    // Orderly close: what is queued goes out first, then the disconnect; Poll reports its end.
    void Close();
    // Tells the server at once (one unacknowledged notice) and drops the connection.
    void CloseNow();
    // Drops the connection at once without telling the server.
    void Abandon();
    void SetTimeout(uint32_t timeoutMs);
    uint32_t RoundTripMs() const;
    // Drops that share (0 to 1) of the datagrams arriving from the server, chosen by a generator seeded
    // with `seed`: a lossy line for tests and trials. ENet's resends keep the reliable channel whole.
    // Takes effect at the next Open.
    void SetIncomingLoss(double share, uint32_t seed);
    // Datagrams dropped so far by every lossy transport of the process.
    static uint64_t DroppedDatagrams();

private:
    _ENetHost* host_ = nullptr;
    _ENetPeer* peer_ = nullptr;
    double loss_ = 0.0;
    uint32_t lossSeed_ = 1;
};

} // namespace engine
