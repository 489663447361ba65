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

// Written by the signal handler and handed to Run by main. The handler does nothing but set it,
// because very little else, no locking, allocating or printing, is allowed inside one.
std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop = true; }

void Usage() {
    std::fprintf(stderr,
                 "usage: roomserver [--bind HOST] [--port N] [--user-cap N] [--http-bind HOST] [--http-port N]\n"
                 "                  [--time-path P] [--probe-path P] [--probe-marker TEXT] [--stats-path P]\n"
                 "                  [--timeout-ms N] [--max-msgs-per-sec N] [--max-per-address N]\n"
                 "                  [--peer-queue-bytes N] [--memory-budget-mb N] [--load-budget F] [--quiet]\n"
                 "  a port of 0 picks a free one; --http-port -1 turns the HTTP side off;\n"
                 "  --max-per-address 0 lifts the cap on connections per address; --load-budget is a share of one\n"
                 "  core (past it new connections are refused), above 1 turns the gate off\n");
}

// The whole text has to be the number: "80x" stops at the x, so ptr is not end and the result is
// false. from_chars also refuses leading spaces, a plus sign and values that do not fit T, and
// then leaves out as it was.
template <class T> bool Parse(const char* text, T& out) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseInt(const char* text, int& out) { return Parse(text, out); }

} // namespace

int main(int argc, char** argv) {
    // The settings come first, so each flag below replaces one value; when a flag is repeated the
    // last one counts.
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
        // Past this point every flag takes a value. An unknown flag takes one as well before it is
        // refused, which is why the message below can show both.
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
        else if (flag == "--max-per-address")
            ok = ParseInt(value, config.maxPerAddress);
        else if (flag == "--peer-queue-bytes")
            ok = Parse(value, config.peerQueueBytes);
        else if (flag == "--memory-budget-mb") {
            size_t mb = 0;
            // The limit keeps the shift below from overflowing a 64-bit size: under 2^40 megabytes
            // is under 2^60 bytes. 64 becomes 67108864.
            ok = Parse(value, mb) && mb < (size_t{1} << 40);
            config.memoryBudgetBytes = mb << 20;
        } else if (flag == "--load-budget")
            ok = Parse(value, config.loadBudget) && config.loadBudget > 0;
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "roomserver: bad flag or value: %s %s\n", flag.c_str(), value);
            Usage();
            return 2;
        }
    }
    engine::Log::SetEchoInfo(!quiet);

    // The handlers are in place before the server starts and its ready line is printed, so a
    // script that sends SIGTERM right after reading that line still gets a clean stop.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // By default a write to a connection the other side has closed would end the process; ignored,
    // the signal leaves only a failed write.
    std::signal(SIGPIPE, SIG_IGN);

    server::RoomServer roomServer(config);
    if (!roomServer.Start()) return 1;
    // One machine-readable line, so scripts and tests that asked for free ports learn which.
    std::printf("roomserver ready udp=%u http=%d\n", static_cast<unsigned>(roomServer.Port()), roomServer.HttpPort());
    // Into a pipe the line would stay in the buffer while the reader waits for the ports.
    std::fflush(stdout);
    roomServer.Run(g_stop);
    return 0;
}
