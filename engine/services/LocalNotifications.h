#pragma once

#include "engine/core/Color.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The local-notification service: reminders scheduled with a title, a text and a delay, kept in
// "notifications.db" in the data folder with their due time (UTC milliseconds since the epoch), so they
// outlive the process as a phone's would. `runner --list-notifications` prints the pending ones.
class LocalNotifications {
public:
    struct Scheduled {
        int64_t id = 0;
        int64_t scheduledMs = 0;
        int64_t dueMs = 0;
        std::string title;
        std::string text;
        Color iconColor;
        int smallIcon = 0;
    };

    // Schedules one reminder delayMs from now (64-bit, so reminders weeks ahead pass unchanged; a due time
    // past the end of the clock is held at its end). A negative delay is refused with a logged error.
    // Gives the reminder's id, or 0 when nothing was scheduled.
    static int64_t Schedule(const std::string& title, const std::string& text, int64_t delayMs,
                            Color iconColor = Color(1, 1, 1, 1), int smallIcon = 0);
    // Cancels every scheduled reminder; false (logged) when the store could not be changed.
    static bool CancelAll();

    // Reminders not yet due, soonest first (equal due times in scheduling order).
    static std::vector<Scheduled> Pending();
    // Removes and gives the reminders that are due now, for the program to show.
    static std::vector<Scheduled> TakeDue();

    // Closes the file; the next use opens the one of the current data folder.
    static void Close();

    static constexpr const char* kFileName = "notifications.db";
};

} // namespace engine
