#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The engine's log. Errors and exceptions go to standard error; info lines too unless muted.
// Every entry is also kept in a bounded in-memory list so tests can read what was logged.
class Log {
public:
    enum class Level { Info, Error, Exception };

    struct Entry {
        Level level;
        std::string text;
    };

    static void Info(std::string_view text);
    static void Error(std::string_view text);
    static void Exception(const std::exception& e);
    static void Exception(std::string_view what);

    // Entries recorded since the last Clear (oldest first, at most kMaxKept).
    static const std::vector<Entry>& Entries();
    static void Clear();
    // True when some recorded entry of the level contains the text.
    static bool Contains(std::string_view text, Level level = Level::Error);
    static int Count(std::string_view text, Level level = Level::Error);

    // Mutes standard-error output (tests that provoke errors on purpose); entries are still kept.
    static void SetEcho(bool echo);
    static void SetEchoInfo(bool echo);

    static constexpr size_t kMaxKept = 4096;
};

} // namespace engine
