/*
 * Schedules reminders against a pinned clock and reads them back as pending or due. A due time is
 * the clock's value at scheduling plus the delay, so moving the override forward makes reminders
 * due without waiting. The data folder is new for each test, and closing the store midway shows
 * that reminders are read back from disk. The last test covers the clock's UTC text format on its
 * own.
 */
#include "tests/services/DataFolderTest.h"

using engine::LocalNotifications;
using engine::ServiceClock;

namespace {

class LocalNotificationsTest : public DataFolderTest {};

constexpr int64_t kDay = 86400000;

TEST_F(LocalNotificationsTest, RemindersAreKeptWithDueTimesAndListedSoonestFirst) {
    // Schedule returns 0 for a refused reminder, so a non-zero result means it was accepted.
    EXPECT_NE(LocalNotifications::Schedule("Header", "in three days", 3 * kDay), 0);
    EXPECT_NE(LocalNotifications::Schedule("Header", "tomorrow", kDay, engine::Color(1, 0, 0, 1), 2), 0);
    // Sixty days does not fit 32 bits of milliseconds.
    EXPECT_NE(LocalNotifications::Schedule("Header", "in sixty days", 60 * kDay), 0);
    LocalNotifications::Close(); // they outlive the process

    auto pending = LocalNotifications::Pending();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0].text, "tomorrow");
    EXPECT_EQ(pending[0].dueMs, kNow + kDay);
    EXPECT_EQ(pending[0].scheduledMs, kNow);
    EXPECT_EQ(pending[0].smallIcon, 2);
    EXPECT_EQ(pending[0].iconColor.g, 0.0f);
    EXPECT_EQ(pending[1].text, "in three days");
    // 60 * 86400000 = 5184000000, which is above the 32-bit limit of 4294967296.
    EXPECT_EQ(pending[2].dueMs, kNow + 5184000000);
    EXPECT_EQ(ServiceClock::FormatUtc(pending[2].dueMs), "2024-06-30T00:00:00.000Z");
    EXPECT_EQ(pending[2].title, "Header");
    // This reminder was scheduled without a colour, so the value checked is the default's red
    // channel.
    EXPECT_EQ(pending[2].iconColor.r, 1.0f);
}

TEST_F(LocalNotificationsTest, CancellingRemovesEveryReminder) {
    LocalNotifications::Schedule("T", "a", kDay);
    LocalNotifications::Schedule("T", "b", 2 * kDay);
    EXPECT_TRUE(LocalNotifications::CancelAll());
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    // Cancelling with nothing pending still counts as success.
    EXPECT_TRUE(LocalNotifications::CancelAll());
    LocalNotifications::Schedule("T", "c", kDay);
    EXPECT_EQ(LocalNotifications::Pending().size(), 1u);
}

TEST_F(LocalNotificationsTest, DueRemindersLeavePendingAndAreTakenOnce) {
    LocalNotifications::Schedule("T", "now", 0);
    LocalNotifications::Schedule("T", "soon", 1000);
    LocalNotifications::Schedule("T", "later", kDay);
    EXPECT_EQ(LocalNotifications::Pending().size(), 2u); // "now" is due already

    // At kNow + 1000 the "soon" reminder is due to the exact millisecond, so the comparison has to
    // include equality. "now" was due from the start and waits here until it is taken.
    ServiceClock::Override(kNow + 1000);
    auto due = LocalNotifications::TakeDue();
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].text, "now");
    EXPECT_EQ(due[1].text, "soon");
    EXPECT_TRUE(LocalNotifications::TakeDue().empty());
    ASSERT_EQ(LocalNotifications::Pending().size(), 1u);
    EXPECT_EQ(LocalNotifications::Pending()[0].text, "later");
}

TEST_F(LocalNotificationsTest, NegativeAndHugeDelays) {
    EXPECT_EQ(LocalNotifications::Schedule("T", "past", -1), 0);
    EXPECT_TRUE(engine::Log::Contains("not scheduled"));
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    // A due time past the end of the clock is held there rather than wrapping into the past.
    EXPECT_NE(LocalNotifications::Schedule("T", "never", INT64_MAX), 0);
    auto pending = LocalNotifications::Pending();
    ASSERT_EQ(pending.size(), 1u);
    // kNow + INT64_MAX would overflow, so the sum is capped at INT64_MAX.
    EXPECT_EQ(pending[0].dueMs, INT64_MAX);
    // A time too far off for a calendar date is printed as plain milliseconds.
    EXPECT_EQ(ServiceClock::FormatUtc(INT64_MAX), "9223372036854775807 ms");
}

TEST(ServiceClockTest, UtcTexts) {
    EXPECT_EQ(ServiceClock::FormatUtc(0), "1970-01-01T00:00:00.000Z");
    // Times before 1970 must round down: -1 ms is the last millisecond of the previous day, not
    // second 0 with a negative fraction.
    EXPECT_EQ(ServiceClock::FormatUtc(-1), "1969-12-31T23:59:59.999Z");
    // 2000 is divisible by 400, so it has a 29 February although it is a century year.
    EXPECT_EQ(ServiceClock::FormatUtc(951782400123), "2000-02-29T00:00:00.123Z");
}

} // namespace
