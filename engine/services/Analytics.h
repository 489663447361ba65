#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The analytics service: custom events with a name and text parameters, recorded in "analytics.db" in the
// data folder, table events(id, time_ms, time_utc, name, parameters), the parameters a JSON object whose
// absent values are null. A person reads it with `sqlite3 analytics.db 'SELECT * FROM events'`.
class Analytics {
public:
    // A parameter without a value (none) is kept as such, distinct from an empty text.
    using Parameters = std::map<std::string, std::optional<std::string>, std::less<>>;

    struct Event {
        int64_t id = 0;
        int64_t timeMs = 0; // UTC, milliseconds since the epoch (ServiceClock)
        std::string name;
        Parameters parameters;
    };

    // Records the event now. Sends report nothing back: a store that cannot be written logs an error.
    static void CustomEvent(std::string_view name, const Parameters& parameters = {});

    // Every recorded event, oldest first (tests and tools); an unreadable row is logged and skipped.
    static std::vector<Event> Recorded();
    // Forgets every recorded event (tests).
    static void ClearRecorded();
    // Closes the file; the next use opens the one of the current data folder.
    static void Close();

    static constexpr const char* kFileName = "analytics.db";
};

} // namespace engine
