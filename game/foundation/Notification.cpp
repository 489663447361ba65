/*
 * Passes reminders on to the engine's local notification service. The build methods pair up or
 * filter their input and meet in Schedule, which gives each reminder the same white colour and
 * small icon. Names and ids are dropped on the way, so cancelling works on all reminders at once.
 */
#include "game/foundation/Notification.h"

#include "engine/core/Reflect.h"
#include "engine/services/LocalNotifications.h"

#include <algorithm>

ENGINE_REGISTER(Notification);

namespace {
// The service's first small-icon kind.
constexpr int kSmallIcon = 0;
} // namespace

void Notification::Schedule(const std::string& title, const std::string& label, int64_t delay) {
    engine::LocalNotifications::Schedule(title, label, delay, engine::Color(1, 1, 1, 1), kSmallIcon);
}

void Notification::BuildOnLockLocalNotification(const std::string&, const std::string& title,
                                                const std::vector<std::string>& labels,
                                                const std::vector<int64_t>& delays, int64_t, int) {
    // Keeps the index inside both lists: three labels with two delays give two reminders.
    size_t n = std::min(labels.size(), delays.size());
    for (size_t i = 0; i < n; ++i) Schedule(title, labels[i], delays[i]);
}

void Notification::BuildLocalNotification(const std::string&, const std::string& title, const std::string& label,
                                          int64_t millisecond, int) {
    // Zero passes; only negative delays stop here.
    if (millisecond < 0) return;
    Schedule(title, label, millisecond);
}

void Notification::BuildUnCancelLocalNotification(const std::string& name, const std::string& title,
                                                  const std::string& label, int64_t millisecond) {
    // Shares the negative-delay check, and ClearNotification cancels this reminder like the
    // others.
    BuildLocalNotification(name, title, label, millisecond, 0);
}

void Notification::ClearNotification() { engine::LocalNotifications::CancelAll(); }
