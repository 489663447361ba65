#pragma once

#include "server/RoomServerConfig.h"
#include "server/ServerStats.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace server {

// The room server's small web side: the server-time script (the current Unix time as a decimal
// integer), the reachability probe page that carries the marker within its first 80 characters, and
// the counters as JSON. Each at the path its setting gives. Runs on its own threads and only reads.
class HttpSide {
public:
    HttpSide(const RoomServerConfig& config, const ServerStats& stats, std::chrono::steady_clock::time_point start);
    ~HttpSide();

    bool Start();
    void Stop();
    int Port() const { return port_; }

    // The probe page for a marker; empty (and an error logged) when the marker cannot fit.
    static std::string ProbePage(const std::string& marker);

private:
    RoomServerConfig config_;
    const ServerStats& stats_;
    std::chrono::steady_clock::time_point start_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
};

} // namespace server
