// roomserver: the game's room service. Settings give the defaults ("net.port", "net.user_cap",
// "net.http_port", ...); flags override them. SIGINT or SIGTERM stops it cleanly: every client is told.

#include "engine/core/Log.h"
#include "server/RoomServer.h"

#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop = true; }

void Usage() {
    std::fprintf(stderr,
                 "usage: roomserver [--bind HOST] [--port N] [--user-cap N] [--http-bind HOST] [--http-port N]\n"
                 "                  [--time-path P] [--probe-path P] [--probe-marker TEXT] [--stats-path P]\n"
                 "                  [--timeout-ms N] [--max-msgs-per-sec N] [--quiet]\n"
                 "  a port of 0 picks a free one; --http-port -1 turns the HTTP side off\n");
}

bool ParseInt(const char* text, int& out) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end;
}

} // namespace

int main(int argc, char** argv) {
    server::RoomServerConfig config = server::RoomServerConfig::FromSettings();
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--quiet") {
            quiet = true;
            continue;
        }
        if (flag == "--help" || flag == "-h") {
            Usage();
            return 0;
        }
        if (i + 1 >= argc) {
            Usage();
            return 2;
        }
        const char* value = argv[++i];
        bool ok = true;
        if (flag == "--bind")
            config.bindHost = value;
        else if (flag == "--port")
            ok = ParseInt(value, config.port);
        else if (flag == "--user-cap")
            ok = ParseInt(value, config.userCap);
        else if (flag == "--http-bind")
            config.httpHost = value;
        else if (flag == "--http-port")
            ok = ParseInt(value, config.httpPort);
        else if (flag == "--time-path")
            config.timePath = value;
        else if (flag == "--probe-path")
            config.probePath = value;
        else if (flag == "--probe-marker")
            config.probeMarker = value;
        else if (flag == "--stats-path")
            config.statsPath = value;
        else if (flag == "--timeout-ms")
            ok = ParseInt(value, config.timeoutMs);
        else if (flag == "--max-msgs-per-sec")
            ok = ParseInt(value, config.maxMessagesPerSecond);
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "roomserver: bad flag or value: %s %s\n", flag.c_str(), value);
            Usage();
            return 2;
        }
    }
    engine::Log::SetEchoInfo(!quiet);

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    server::RoomServer roomServer(config);
    if (!roomServer.Start()) return 1;
    // One machine-readable line, so scripts and tests that asked for free ports learn which.
    std::printf("roomserver ready udp=%u http=%d\n", static_cast<unsigned>(roomServer.Port()), roomServer.HttpPort());
    std::fflush(stdout);
    roomServer.Run(g_stop);
    return 0;
}
