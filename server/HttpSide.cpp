#include "server/HttpSide.h"

#include "engine/core/Log.h"

#include <httplib.h>

#include <charconv>
#include <ctime>

namespace server {
namespace {

constexpr size_t kProbeWindow = 80; // a good answer shows the marker within this many characters

} // namespace

HttpSide::HttpSide(const RoomServerConfig& config, const ServerStats& stats,
                   std::chrono::steady_clock::time_point start)
    : config_(config), stats_(stats), start_(start) {}

HttpSide::~HttpSide() { Stop(); }

std::string HttpSide::ProbePage(const std::string& marker) {
    if (marker.empty() || marker.size() > kProbeWindow) {
        engine::Log::Error("roomserver: the probe marker must be 1 to 80 characters long");
        return {};
    }
    const std::string head = "<!DOCTYPE html><title>";
    std::string page = head.size() + marker.size() <= kProbeWindow ? head + marker + "</title>"
                                                                   : marker + "\n<!DOCTYPE html><title>probe</title>";
    page += "\n<p>The room server is reachable. This page answers reachability probes.</p>\n";
    return page;
}

bool HttpSide::Start() {
    server_ = std::make_unique<httplib::Server>();
    server_->set_read_timeout(5, 0);
    server_->set_write_timeout(5, 0);

    server_->Get(config_.timePath, [](const httplib::Request&, httplib::Response& res) {
        char text[24];
        auto [end, ec] = std::to_chars(text, text + sizeof text, static_cast<long long>(std::time(nullptr)));
        res.set_content(std::string(text, end), "text/plain");
    });
    const std::string probe = ProbePage(config_.probeMarker);
    const std::string location = config_.probeLocation;
    server_->Get(config_.probePath, [probe, location](const httplib::Request&, httplib::Response& res) {
        if (!location.empty()) res.set_header("Location", location);
        res.set_content(probe, "text/html");
    });
    server_->Get(config_.statsPath, [this](const httplib::Request&, httplib::Response& res) {
        const double uptime = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        res.set_content(stats_.ToJson(uptime), "application/json");
    });

    if (config_.httpPort == 0) {
        port_ = server_->bind_to_any_port(config_.httpHost);
    } else {
        port_ = server_->bind_to_port(config_.httpHost, config_.httpPort) ? config_.httpPort : -1;
    }
    if (port_ <= 0) {
        engine::Log::Error("roomserver: cannot bind HTTP port " + std::to_string(config_.httpPort));
        server_.reset();
        port_ = -1;
        return false;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Stop() before the loop runs would not reach it, so wait for it to start (briefly).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!server_->is_running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void HttpSide::Stop() {
    if (!server_) return;
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

} // namespace server
