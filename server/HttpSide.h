#pragma once

#include "server/RoomServerConfig.h"
#include "server/ServerStats.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace server {

// The room server's small web side: the server-time script (the current Unix time as a decimal
// integer), the reachability probe page that carries the marker within its first 80 characters, and
// the counters as JSON, each at the path its setting gives, for GET only and matched exactly.
//
// It faces the open network like the relay does, so it is bounded the same way: one thread polls every
// connection without blocking on any, a request must arrive whole within the timeout and within the
// limits on its request line, headers and body, the answer must leave within the timeout, the number
// of open connections is capped (the oldest makes room). A request that fails is answered with an error
// and closed; nothing it does reaches the room service, which only shares the counters.
class HttpSide {
public:
    HttpSide(const RoomServerConfig& config, ServerStats& stats, std::chrono::steady_clock::time_point start);
    ~HttpSide();
    HttpSide(const HttpSide&) = delete;
    HttpSide& operator=(const HttpSide&) = delete;

    bool Start();
    void Stop();
    int Port() const { return port_; }

    // The probe page for a marker; empty (and an error logged) when the marker cannot fit.
    static std::string ProbePage(const std::string& marker);

private:
    struct Connection;
    struct Answer;

    void Loop();
    void AcceptAll();
    void ReadFrom(Connection& c);
    void WriteTo(Connection& c);
    void Drain(Connection& c);
    // Parses a whole request head; sets the answer (or leaves the body to read first).
    void Parse(Connection& c, size_t headEnd);
    Answer Route(const std::string& method, const std::string& target) const;
    void Respond(Connection& c, const Answer& answer);
    void Refuse(Connection& c, int status);
    double Clock() const;

    RoomServerConfig config_;
    ServerStats& stats_;
    std::chrono::steady_clock::time_point start_;
    std::string probePage_;
    int listen_ = -1;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<std::unique_ptr<Connection>> connections_; // oldest first; the loop's thread only
    int port_ = -1;
};

} // namespace server
