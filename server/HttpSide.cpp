/*
 * Serves small GET answers over non-blocking sockets from a single thread that runs Loop. Each
 * connection moves one way through its states: ReadFrom collects the head, Parse checks it and
 * picks the answer, any body is read off, WriteTo sends, and Drain waits for the client to close.
 * Refuse cuts this short with an error status. Every state has a deadline that Loop enforces, and
 * closing is signalled by setting fd to -1, after which Loop drops the entry. Start must succeed
 * before there is a thread, and Stop joins it before touching the connections.
 */
#include "server/HttpSide.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server {
namespace {

constexpr size_t kProbeWindow = 80; // a good answer shows the marker within this many characters
constexpr size_t kReadChunk = 4096;
// Reads come in chunks of 4096 bytes, so with full chunks the seventeenth read passes the limit
// and closes the connection.
constexpr size_t kMaxDrain = 64 * 1024; // read and dropped after an answer, at most

const char* Reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
    case 431:
        return "Request Header Fields Too Large";
    case 501:
        return "Not Implemented";
    default:
        return "Internal Server Error";
    }
}

// The size check must come first, because std::equal is given no end for b. The casts are needed
// since tolower is undefined for negative char values.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

} // namespace

struct HttpSide::Answer {
    int status = 200;
    std::string type = "text/plain";
    std::string body;
    std::string headers; // extra lines, each ending in CRLF
};

// Owns its socket: removing an entry from the list closes it. An fd of -1 means it is already
// closed, which keeps the destructor from closing a number that may since belong to another
// socket.
struct HttpSide::Connection {
    int fd = -1;
    std::string in;
    std::string out;
    size_t sent = 0;
    // In seconds on the Clock() scale; 0 is always in the past and so asks for removal on the next
    // pass.
    double deadline = 0;
    bool headDone = false;
    size_t bodyLeft = 0; // body bytes still to read (and ignore) before answering
    Answer pending;
    bool answering = false;
    bool draining = false; // answered; what the client still sends is read and dropped until it closes
    size_t drained = 0;
    ~Connection() {
        if (fd >= 0) close(fd);
    }
};

// The configuration is copied, but stats is held by reference and must outlive this object.
HttpSide::HttpSide(const RoomServerConfig& config, ServerStats& stats, std::chrono::steady_clock::time_point start)
    : config_(config), stats_(stats), start_(start) {}

HttpSide::~HttpSide() { Stop(); }

double HttpSide::Clock() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::string HttpSide::ProbePage(const std::string& marker) {
    if (marker.empty() || marker.size() > kProbeWindow) {
        engine::Log::Error("roomserver: the probe marker must be 1 to 80 characters long");
        return {};
    }
    const std::string head = "<!DOCTYPE html><title>";
    // The opening tags take 22 characters, so a marker of up to 58 fits in the title within the
    // window of 80. One of 59 to 80 would run past it there and is put at the very start of the
    // page instead.
    std::string page = head.size() + marker.size() <= kProbeWindow ? head + marker + "</title>"
                                                                   : marker + "\n<!DOCTYPE html><title>probe</title>";
    page += "\n<p>The room server is reachable. This page answers reachability probes.</p>\n";
    return page;
}

bool HttpSide::Start() {
    probePage_ = ProbePage(config_.probeMarker);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    // Port 0, which negative settings also become, lets the system choose a free port; getsockname
    // below finds out which.
    const std::string service = std::to_string(std::max(0, config_.httpPort));
    if (getaddrinfo(config_.httpHost.empty() ? nullptr : config_.httpHost.c_str(), service.c_str(), &hints, &found) !=
        0) {
        engine::Log::Error("roomserver: cannot resolve the HTTP bind address");
        return false;
    }
    // Tries the resolved addresses in order and keeps the first that can be both bound and
    // listened on; the sockets that fail are closed on the way.
    for (addrinfo* a = found; a && listen_ < 0; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        const int on = 1;
        // Allows a restarted server to bind again while old connections on the port are still in
        // TIME_WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, 128) == 0)
            listen_ = fd;
        else
            close(fd);
    }
    freeaddrinfo(found);
    if (listen_ < 0) {
        engine::Log::Error("roomserver: cannot bind HTTP port " + std::to_string(config_.httpPort));
        return false;
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&bound), &length);
    port_ = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                        : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    if (pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0) {
        close(listen_);
        listen_ = -1;
        port_ = -1;
        return false;
    }
    stop_ = false;
    // Started last, because Loop uses listen_ and wake_ from its first pass.
    thread_ = std::thread([this] { Loop(); });
    return true;
}

// Can be called repeatedly, and after a failed Start: the thread is joined only if there is one,
// and each descriptor is set to -1 once closed.
void HttpSide::Stop() {
    if (thread_.joinable()) {
        // Set before the byte is written, so the loop woken by it sees the flag. The pipe ends the
        // poll at once instead of leaving it to run out its wait.
        stop_ = true;
        const char byte = 0;
        [[maybe_unused]] const ssize_t n = write(wake_[1], &byte, 1);
        thread_.join();
    }
    // Must follow the join, since until then the loop's thread may be using the list.
    connections_.clear();
    for (int* fd : {&listen_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

void HttpSide::Loop() {
    std::vector<pollfd> fds;
    while (!stop_) {
        try {
            const double now = Clock();
            // Connections past their deadline go first: a slow one holds nothing but its own slot.
            std::erase_if(connections_, [&](const std::unique_ptr<Connection>& c) {
                if (now < c->deadline) return false;
                // Connections that are already answering or draining are dropped silently; a
                // second status line would corrupt the answer under way.
                if (!c->answering && !c->draining) {
                    ++stats_.httpRequests;
                    ++stats_.httpRefused;
                    // One try at saying why; a client that does not read loses the answer.
                    const std::string head =
                        "HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                    [[maybe_unused]] const ssize_t n =
                        send(c->fd, head.data(), head.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                }
                return true;
            });
            double next = now + 0.1;
            // The slots are fixed: 0 is the listener, 1 the wake pipe, and connection i sits at i
            // + 2. The list is rebuilt on each pass because connections come, go and change the
            // event they wait for.
            fds.assign(1, pollfd{.fd = listen_, .events = POLLIN, .revents = 0});
            fds.push_back(pollfd{.fd = wake_[0], .events = POLLIN, .revents = 0});
            for (auto& c : connections_) {
                const bool out = c->answering && !c->draining;
                fds.push_back(pollfd{.fd = c->fd, .events = static_cast<short>(out ? POLLOUT : POLLIN), .revents = 0});
                next = std::min(next, c->deadline);
            }
            // The added millisecond makes up for the truncation: a deadline 25.4 ms away gives 26,
            // so the poll does not wake just short of it and spin. With no near deadline the wait
            // is 100 ms.
            const int waitMs = std::clamp(static_cast<int>((next - now) * 1000.0) + 1, 1, 100);
            if (poll(fds.data(), fds.size(), waitMs) < 0 && errno != EINTR) {
                engine::Log::Error("roomserver: the HTTP side cannot poll its sockets; it stops (the rooms go on)");
                break;
            }
            if (fds[1].revents) {
                char drain[16];
                while (read(wake_[0], drain, sizeof drain) > 0) {
                }
            }
            // The connections polled are the first fds.size() - 2 of the list; accepting appends after them.
            const size_t polled = fds.size() - 2;
            for (size_t i = 0; i < polled && i < connections_.size(); ++i) {
                Connection& c = *connections_[i];
                const short events = fds[i + 2].revents;
                if (!events) continue;
                if (events & (POLLERR | POLLNVAL)) {
                    // Leaves the removal to the deadline check at the top of the next pass.
                    c.deadline = 0;
                } else if (c.draining) {
                    Drain(c);
                } else if (c.answering) {
                    WriteTo(c);
                } else {
                    ReadFrom(c);
                }
            }
            // Closed entries are erased only after the loop, as erasing inside it would shift the
            // indices away from their slots in fds. AcceptAll comes later for the same reason: at
            // the cap it removes the front entry.
            std::erase_if(connections_, [](const std::unique_ptr<Connection>& c) { return c->fd < 0; });
            if (fds[0].revents & POLLIN) AcceptAll();
        } catch (const std::exception& e) {
            // One bad request never ends the side: it loses its connections, the next ones are served.
            engine::Log::Error(std::string("roomserver: HTTP side: ") + e.what());
            connections_.clear();
        }
    }
}

void HttpSide::AcceptAll() {
    for (;;) {
        const int fd = accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return; // EAGAIN, or a connection that went away before it was taken
        // The minimum of 1 guarantees that the list has an entry to erase, even with a limit of 0
        // or less.
        if (static_cast<int>(connections_.size()) >= std::max(1, config_.httpMaxConnections))
            connections_.erase(connections_.begin()); // the oldest makes room
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        // Covers the whole request. ReadFrom does not extend it, so sending a byte now and then
        // does not keep a connection open.
        c->deadline = Clock() + config_.httpTimeoutMs / 1000.0;
        connections_.push_back(std::move(c));
    }
}

void HttpSide::ReadFrom(Connection& c) {
    char buffer[kReadChunk];
    const ssize_t n = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        close(c.fd);
        c.fd = -1;
        return;
    }
    if (n < 0) return;
    if (c.headDone) {
        // Capped at what is still expected, because extra bytes would otherwise wrap the unsigned
        // bodyLeft around to a huge value.
        const size_t taken = std::min(c.bodyLeft, static_cast<size_t>(n));
        c.bodyLeft -= taken;
        if (c.bodyLeft == 0) Respond(c, c.pending);
        return;
    }
    // The blank line may be split between two reads, so the search backs up three characters. If
    // the old text ends in CR LF CR and the new chunk starts with LF, the match begins exactly
    // there.
    const size_t searchFrom = c.in.size() >= 3 ? c.in.size() - 3 : 0;
    c.in.append(buffer, static_cast<size_t>(n));
    const size_t headEnd = c.in.find("\r\n\r\n", searchFrom);
    if (headEnd == std::string::npos) {
        const size_t lineEnd = c.in.find("\r\n");
        // Without a line end the request line itself is too long, hence 414; otherwise the headers
        // have outgrown their limit. Parse checks both again for a head that arrives complete in
        // one read.
        if (lineEnd == std::string::npos && c.in.size() > config_.httpMaxRequestLine) return Refuse(c, 414);
        if (c.in.size() > config_.httpMaxHeaderBytes) return Refuse(c, 431);
        return;
    }
    Parse(c, headEnd);
}

void HttpSide::Parse(Connection& c, size_t headEnd) {
    if (headEnd + 4 > config_.httpMaxHeaderBytes) return Refuse(c, 431);
    std::string_view head(c.in.data(), headEnd);
    const size_t lineEnd = head.find("\r\n");
    const std::string_view line = head.substr(0, lineEnd);
    if (line.size() > config_.httpMaxRequestLine) return Refuse(c, 414);
    const size_t sp1 = line.find(' ');
    // For "GET /x HTTP/1.1" the spaces are at 3 and 6, which gives the target "/x". With no first
    // space sp2 is npos too, and the next line refuses the request.
    const size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos || line.substr(sp2 + 1).substr(0, 7) != "HTTP/1.") return Refuse(c, 400);
    const std::string method(line.substr(0, sp1));
    const std::string target(line.substr(sp1 + 1, sp2 - sp1 - 1));

    size_t contentLength = 0;
    int headers = 0;
    std::string_view rest = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
    while (!rest.empty()) {
        const size_t end = rest.find("\r\n");
        const std::string_view header = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        if (++headers > config_.httpMaxHeaders) return Refuse(c, 431);
        const size_t colon = header.find(':');
        if (colon == std::string_view::npos || colon == 0) return Refuse(c, 400);
        const std::string_view name = header.substr(0, colon);
        const std::string_view value = Trim(header.substr(colon + 1));
        if (SameText(name, "Transfer-Encoding")) return Refuse(c, 501); // no chunked bodies are taken
        if (SameText(name, "Content-Length")) {
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), contentLength);
            // The whole value must be a number that fits: an empty value, a sign, "12x" and an
            // overflow all give 400.
            if (ec != std::errc() || ptr != value.data() + value.size()) return Refuse(c, 400);
            if (contentLength > config_.httpMaxBody) return Refuse(c, 413);
        }
    }
    ++stats_.httpRequests;
    c.headDone = true;
    c.pending = Route(method, target);
    if (c.pending.status != 200) ++stats_.httpRefused;
    // Part of the body may have arrived with the head: for a length of 10 with 4 bytes here, 6
    // remain and the answer waits in pending until ReadFrom has taken them.
    const size_t have = c.in.size() - (headEnd + 4);
    c.bodyLeft = contentLength > have ? contentLength - have : 0;
    c.in.clear();
    if (c.bodyLeft == 0) Respond(c, c.pending);
}

HttpSide::Answer HttpSide::Route(const std::string& method, const std::string& target) const {
    // The query is cut off before matching, so "/a?b=1" is looked up as "/a". An unknown path
    // gives 404 whatever the method; 405 is for known paths only.
    const std::string path = target.substr(0, target.find('?'));
    Answer a;
    if (path != config_.timePath && path != config_.probePath && path != config_.statsPath) {
        a.status = 404;
        return a;
    }
    if (method != "GET") {
        a.status = 405;
        a.headers = "Allow: GET\r\n";
        return a;
    }
    if (path == config_.timePath) {
        // Room enough for any 64-bit value, which needs at most 20 characters, so the conversion
        // cannot fail.
        char text[24];
        auto [end, ec] = std::to_chars(text, text + sizeof text, static_cast<long long>(std::time(nullptr)));
        a.body.assign(text, end);
    } else if (path == config_.probePath) {
        a.type = "text/html";
        a.body = probePage_;
        if (!config_.probeLocation.empty()) a.headers = "Location: " + config_.probeLocation + "\r\n";
    } else {
        a.type = "application/json";
        a.body = stats_.ToJson(Clock());
    }
    return a;
}

void HttpSide::Refuse(Connection& c, int status) {
    ++stats_.httpRequests;
    ++stats_.httpRefused;
    c.headDone = true;
    c.in.clear();
    Respond(c, Answer{.status = status});
}

void HttpSide::Respond(Connection& c, const Answer& answer) {
    // The extra headers go right before the blank line, which is why each must bring its own CRLF.
    c.out = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) +
            "\r\nContent-Type: " + answer.type + "\r\nContent-Length: " + std::to_string(answer.body.size()) +
            "\r\nConnection: close\r\n" + answer.headers + "\r\n" + answer.body;
    c.sent = 0;
    c.answering = true;
    // The answer gets a fresh timeout, independent of how long the request took. Most answers are
    // small enough to leave in the write tried right away.
    c.deadline = Clock() + config_.httpTimeoutMs / 1000.0;
    WriteTo(c);
}

void HttpSide::WriteTo(Connection& c) {
    while (c.sent < c.out.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the process. When the socket is full, sent keeps the place and Loop calls
        // again on POLLOUT.
        const ssize_t n = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (n <= 0) break;
        c.sent += static_cast<size_t>(n);
    }
    // Whole or failed: no more is written. Closing with unread input would reset the connection and
    // could lose the answer, so what still comes is read and dropped for a moment first.
    shutdown(c.fd, SHUT_WR);
    c.draining = true;
    // Draining gets at most one second and never more than was left for the answer.
    c.deadline = std::min(c.deadline, Clock() + 1.0);
}

void HttpSide::Drain(Connection& c) {
    char buffer[kReadChunk];
    const ssize_t n = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n > 0) c.drained += static_cast<size_t>(n);
    // Zero means the client has closed its side, the normal end; errors and too much input end the
    // connection the same way.
    if (n <= 0 || c.drained > kMaxDrain) {
        close(c.fd);
        c.fd = -1;
    }
}

} // namespace server
