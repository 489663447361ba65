/*
 * Records events through the analytics service and checks them from two sides: the service's own
 * reading, and a separate read-only SQLite connection to the stored file. Other cases close and
 * reopen the store, put plain text where the database belongs, and point the data folder at a path
 * that cannot be created. The base fixture gives each test an empty folder and a pinned clock.
 */
#include "tests/services/DataFolderTest.h"

#include <sqlite3.h>

#include <fstream>

using engine::Analytics;

namespace {

class AnalyticsTest : public DataFolderTest {};

// What a person reading the file with sqlite3 sees.
std::vector<std::string> Rows(const std::string& file) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // A failed open or query leaves rows empty, so it surfaces as a mismatch in the caller's
    // comparison.
    sqlite3_exec(
        db, "SELECT time_utc || ' ' || name || ' ' || parameters FROM events ORDER BY id",
        [](void* out, int, char** values, char**) {
            static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
            return 0;
        },
        &rows, nullptr);
    sqlite3_close(db);
    return rows;
}

TEST_F(AnalyticsTest, EventsAreRecordedWithTimeNameAndParametersInTheDataFolder) {
    Analytics::CustomEvent("RunBegin", {{"count", "c_3"}, {"head", std::nullopt}, {"hair", ""}});
    // Moving the clock by 1500 ms between the calls shows that each event takes its time when it
    // is recorded.
    engine::ServiceClock::Override(kNow + 1500);
    Analytics::CustomEvent("UseAbility");

    auto events = Analytics::Recorded();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "RunBegin");
    EXPECT_EQ(events[0].timeMs, kNow);
    // None and the empty text stay distinct.
    Analytics::Parameters expected{{"count", "c_3"}, {"hair", ""}, {"head", std::nullopt}};
    EXPECT_EQ(events[0].parameters, expected);
    EXPECT_EQ(events[1].name, "UseAbility");
    EXPECT_TRUE(events[1].parameters.empty());

    // The call passed count, head, hair, but the stored text has count, hair, head: the keys come
    // out sorted, with null for none and "" for empty text.
    EXPECT_EQ(Rows(File(Analytics::kFileName)),
              (std::vector<std::string>{R"(2024-05-01T00:00:00.000Z RunBegin {"count":"c_3","hair":"","head":null})",
                                        "2024-05-01T00:00:01.500Z UseAbility {}"}));
}

TEST_F(AnalyticsTest, EventsOutliveTheProcessAndTextsAreBoundNotSpliced) {
    Analytics::CustomEvent("RunEnd'); DROP TABLE events; --", {{"place", "c_1'\""}});
    Analytics::Close();
    auto events = Analytics::Recorded();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "RunEnd'); DROP TABLE events; --");
    EXPECT_EQ(events[0].parameters.at("place"), "c_1'\"");
}

TEST_F(AnalyticsTest, AForeignFileIsKeptAsideAndRecordingGoesOn) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the service opens it.
    std::ofstream(File(Analytics::kFileName), std::ios::binary) << "not a database at all, just some text......";
    Analytics::CustomEvent("RunBegin");
    EXPECT_EQ(Analytics::Recorded().size(), 1u);
    EXPECT_TRUE(engine::Log::Contains("does not hold the analytics store"));
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind("analytics.db.bad-", 0) == 0) ++aside;
    EXPECT_EQ(aside, 1);
}

TEST_F(AnalyticsTest, AnUnwritableFolderLogsAndDropsWithoutCrashing) {
    // Folders cannot be created under /proc, even by root, so the open fails whoever runs the
    // test. TearDown still removes the real folder because dir keeps its path.
    setenv("RUNNER_DATA_DIR", "/proc/no-such-folder", 1);
    Analytics::CustomEvent("RunBegin");
    EXPECT_TRUE(Analytics::Recorded().empty());
    EXPECT_TRUE(engine::Log::Contains("analytics: cannot open"));
}

} // namespace
