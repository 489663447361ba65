/*
 * Collects log lines in one process-wide list and echoes them to standard error. The logging calls
 * all go through Write, which stores the entry before deciding on the echo, so muted lines can
 * still be searched.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    // The game is single-threaded, but the server's HTTP side and test servers may log from threads.
    std::mutex mutex;
    std::vector<Log::Entry> entries;
    bool echo = true;
    // Info echo starts off when RUNNER_TEST is set in the environment, even to an empty value.
    bool echoInfo = std::getenv("RUNNER_TEST") == nullptr;
};

LogState& State() {
    static LogState state;
    return state;
}

void Write(Log::Level level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // On reaching 4096 entries the oldest 2048 go at once, so the cost of shifting the vector is
    // paid rarely rather than on each write.
    if (s.entries.size() >= Log::kMaxKept) s.entries.erase(s.entries.begin(), s.entries.begin() + Log::kMaxKept / 2);
    s.entries.push_back({level, std::string(text)});
    if (!s.echo || (level == Log::Level::Info && !s.echoInfo)) return;
    const char* tag = level == Log::Level::Info ? "info" : level == Log::Level::Error ? "error" : "exception";
    // A string_view need not end in a null, hence the explicit length.
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
}

} // namespace

void Log::Info(std::string_view text) { Write(Level::Info, text); }
void Log::Error(std::string_view text) { Write(Level::Error, text); }
void Log::Exception(const std::exception& e) { Write(Level::Exception, e.what()); }
void Log::Exception(std::string_view what) { Write(Level::Exception, what); }

const std::vector<Log::Entry>& Log::Entries() { return State().entries; }
void Log::Clear() {
    std::lock_guard lock(State().mutex);
    State().entries.clear();
}

bool Log::Contains(std::string_view text, Level level) { return Count(text, level) > 0; }

int Log::Count(std::string_view text, Level level) {
    int n = 0;
    std::lock_guard lock(State().mutex);
    // An entry counts once however often the text occurs in it.
    for (const Entry& e : State().entries)
        if (e.level == level && e.text.find(text) != std::string::npos) ++n;
    return n;
}

void Log::SetEcho(bool echo) { State().echo = echo; }
void Log::SetEchoInfo(bool echo) { State().echoInfo = echo; }

} // namespace engine
