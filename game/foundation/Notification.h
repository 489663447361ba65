#pragma once

#include "game/foundation/Singleton.h"

#include <cstdint>
#include <string>
#include <vector>

// Schedules and cancels the phone's local reminders. Delays are 64-bit millisecond counts, so a reminder
// sixty days ahead (60 x day) passes unchanged.
class Notification : public Singleton<Notification> {
    ENGINE_CLASS(Notification, Singleton<Notification>)

public:
    // One day in milliseconds, for callers building delays.
    static constexpr int64_t day = 86400000;

    void AfterInitInstance() override {}

    // One reminder per index below the shorter of labels and delays, in order: labels[i] under title,
    // delays[i] ms from now. name, millisecond and notifyID are not used.
    void BuildOnLockLocalNotification(const std::string& name, const std::string& title,
                                      const std::vector<std::string>& labels, const std::vector<int64_t>& delays,
                                      int64_t millisecond, int notifyID);
    // One reminder millisecond ms from now; a negative delay schedules nothing.
    void BuildLocalNotification(const std::string& name, const std::string& title, const std::string& label,
                                int64_t millisecond, int notifyID);
    void BuildUnCancelLocalNotification(const std::string& name, const std::string& title, const std::string& label,
                                        int64_t millisecond);
    // Cancels every scheduled reminder of the game; a failure of the service is ignored.
    void ClearNotification();

    // Hooks that do nothing.
    void RequestForLocalNotify() {}
    void IOSNotify() {}
    void BuildOnLockLocalNotificationForever(const std::string&, const std::string&, const std::vector<std::string>&,
                                             const std::vector<int64_t>&, int64_t, int) {}

private:
    static void Schedule(const std::string& title, const std::string& label, int64_t delay);
};
