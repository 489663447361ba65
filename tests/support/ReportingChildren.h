#pragma once
// Game processes forked by a test, each reporting a line at a time on a pipe; any still running when the
// set goes are killed and reaped.

#include <csignal>
#include <deque>
#include <functional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

class ReportingChildren {
public:
    struct Child {
        int pid = -1;
        int fd = -1;
        std::string buffer;
        std::vector<std::string> lines;
    };

    ReportingChildren() = default;
    ReportingChildren(const ReportingChildren&) = delete;
    ReportingChildren& operator=(const ReportingChildren&) = delete;
    ~ReportingChildren() {
        for (Child& c : children_) {
            if (c.pid > 0) {
                kill(c.pid, SIGKILL);
                waitpid(c.pid, nullptr, 0);
            }
            if (c.fd >= 0) close(c.fd);
        }
    }

    // run gets the pipe's write end in the child and must end the child itself (_exit).
    Child& Spawn(const std::function<void(int out)>& run) {
        int p[2] = {-1, -1};
        if (pipe(p) != 0) return children_.emplace_back();
        const int pid = fork();
        if (pid == 0) {
            close(p[0]);
            run(p[1]);
            _exit(127);
        }
        close(p[1]);
        children_.push_back({pid, p[0], "", {}});
        return children_.back();
    }

    // The first line of the child's that starts with prefix, read until it comes (bounded on the wall
    // clock); empty when it never does.
    static std::string WaitLine(Child& c, const std::string& prefix, int timeoutMs) {
        auto found = [&]() -> const std::string* {
            for (const std::string& l : c.lines)
                if (l.rfind(prefix, 0) == 0) return &l;
            return nullptr;
        };
        for (int waited = 0; waited < timeoutMs && !found() && c.fd >= 0; waited += 50) {
            pollfd pfd{c.fd, POLLIN, 0};
            if (poll(&pfd, 1, 50) <= 0) continue;
            char chunk[4096];
            const ssize_t n = read(c.fd, chunk, sizeof chunk);
            if (n <= 0) break;
            c.buffer.append(chunk, static_cast<size_t>(n));
            for (size_t at; (at = c.buffer.find('\n')) != std::string::npos;) {
                c.lines.push_back(c.buffer.substr(0, at));
                c.buffer.erase(0, at + 1);
            }
        }
        const std::string* line = found();
        return line ? *line : std::string();
    }

    static std::vector<std::string> Words(const std::string& line) {
        std::istringstream in(line);
        std::vector<std::string> out;
        for (std::string w; in >> w;) out.push_back(w);
        return out;
    }

    std::deque<Child>& all() { return children_; }

private:
    std::deque<Child> children_;
};

} // namespace testsupport
