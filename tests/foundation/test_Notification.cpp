/*
 * Checks the game's reminder component against the local notification service. Reminders are
 * scheduled through the component and read back from the service's pending list, where due times
 * are exact because the clock is pinned. The singleton is rebuilt for each test, after the
 * services have their folder.
 */
#include "game/foundation/Notification.h"

#include "engine/core/World.h"
#include "tests/foundation/ServicesFolderTest.h"

using engine::LocalNotifications;

namespace {

class NotificationTest : public ServicesFolderTest {
protected:
    void SetUp() override {
        ServicesFolderTest::SetUp();
        engine::World::Get().Clear();
        // Clearing the world destroys the old instance. The types are reset too, so that Instance
        // makes a new one.
        SingletonBase::ResetAllTypes();
        notification = Notification::Instance();
        ASSERT_NE(notification, nullptr);
    }
    void TearDown() override {
        engine::World::Get().Clear();
        SingletonBase::ResetAllTypes();
        ServicesFolderTest::TearDown();
    }
    Notification* notification = nullptr;
};

TEST_F(NotificationTest, ALabelPerDelayUpToTheShorterList) {
    const int64_t d = Notification::day;
    std::vector<std::string> labels{"1", "2", "3", "4", "5", "6", "7", "8"};
    std::vector<int64_t> delays{d, 3 * d, 5 * d, 10 * d, 15 * d, 60 * d};
    // Eight labels meet six delays, so "7" and "8" are never scheduled.
    notification->BuildOnLockLocalNotification("any", "Header", labels, delays, 99, 7);

    auto pending = LocalNotifications::Pending();
    ASSERT_EQ(pending.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(pending[i].title, "Header");
        EXPECT_EQ(pending[i].text, labels[i]);
        EXPECT_EQ(pending[i].dueMs, kNow + delays[i]);
        EXPECT_EQ(pending[i].iconColor.r, 1.0f);
        EXPECT_EQ(pending[i].iconColor.a, 1.0f);
        EXPECT_EQ(pending[i].smallIcon, 0);
    }
    // The sixty-day reminder, past 32 bits of milliseconds, lands sixty days ahead.
    EXPECT_EQ(pending[5].dueMs - kNow, 5184000000);
    // Thirty days lead from 1 May to 31 May, and thirty more to 30 June.
    EXPECT_EQ(engine::ServiceClock::FormatUtc(pending[5].dueMs), "2024-06-30T00:00:00.000Z");
}

TEST_F(NotificationTest, SingleRemindersAndCancelling) {
    notification->BuildLocalNotification("n", "T", "soon", 5000, 1);
    notification->BuildLocalNotification("n", "T", "past", -1, 2); // schedules nothing, quietly
    notification->BuildUnCancelLocalNotification("n", "T", "kept", 2 * Notification::day);
    // Of the three calls, the one with the delay -1 adds nothing.
    EXPECT_EQ(LocalNotifications::Pending().size(), 2u);
    EXPECT_FALSE(engine::Log::Contains("notifications"));

    // The reminder made by BuildUnCancelLocalNotification goes as well.
    notification->ClearNotification();
    EXPECT_TRUE(LocalNotifications::Pending().empty());

    // A store that cannot be reached: the cancel's failure is ignored.
    LocalNotifications::Close();
    // The service was closed first, so its next use has to open this path, where no folder can be
    // made.
    setenv("RUNNER_DATA_DIR", "/proc/no-such-folder", 1);
    engine::Log::SetEcho(false);
    notification->ClearNotification();
    notification->BuildLocalNotification("n", "T", "lost", 1, 0);
    engine::Log::SetEcho(true);
    // There is no result to compare. The call only has to return.
    notification->RequestForLocalNotify();
}

} // namespace
