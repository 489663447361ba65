// The local game-services layer: boards in SQLite, weekly spans, ranks, the own score, results a frame
// later, failures on demand, and boards kept across a restart.
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/services/GameServices.h"
#include "engine/services/LocalGameServices.h"

#include "DataFolderTest.h"

#include <filesystem>
#include <memory>

using namespace engine;

namespace {

// All times here are in milliseconds, the unit of the service clock.
constexpr int64_t kHour = 3600000;
constexpr int64_t kDay = 24 * kHour;
// kNow is Wednesday 2024-05-01 00:00 UTC; its week began on Monday 2024-04-29.
constexpr int64_t kWednesday = 1714521600000; // DataFolderTest::kNow
// 1714521600000 - 172800000 = 1714348800000, the first millisecond of the pinned week.
constexpr int64_t kMonday = kWednesday - 2 * kDay;

// Installs a fresh local service for the user "me", named Mara, on the base fixture's empty
// folder. Service results arrive only when the world runs a frame, so the helpers pair each
// request with Frames(1).
class LocalGameServicesTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        World::Get().Clear();
        // Both settings are in place before the service is constructed and before any sign-in, so
        // the user is known from the start.
        Settings::Set("game_services.user_id", "me");
        Settings::Set("game_services.user_name", "Mara");
        services = new LocalGameServices();
        // Ownership passes to GameServices. The raw pointer is only borrowed, kept for methods of
        // the local class such as PutScore, and must not be used once another service is
        // installed.
        GameServices::Install(std::unique_ptr<GameServices>(services));
    }
    void TearDown() override {
        // The order matters: the service goes first, then its store is closed, and only then does
        // the base TearDown delete the folder that holds the file.
        GameServices::Install(nullptr);
        LocalGameServices::Close();
        Settings::Reload();
        World::Get().Clear();
        DataFolderTest::TearDown();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Get().Frame(1.0 / 60.0);
    }
    // A fatal assertion inside a helper returns from the helper only. If sign-in fails, the test
    // is marked as failed but its body goes on.
    void SignIn() {
        bool done = false;
        services->Authenticate(false, [&](bool ok) { done = ok; });
        Frames(1);
        ASSERT_TRUE(done);
    }
    GameServices::Page Load(const std::string& board, int rows,
                            GameServices::TimeScope scope = GameServices::TimeScope::Week) {
        GameServices::Page out;
        // The callback writes to a local by reference, so the frame has to run before this
        // function returns. If no result came, the caller would get a default page.
        services->LoadScores(board, rows, GameServices::UserScope::Global, scope,
                             [&](const GameServices::Page& p) { out = p; });
        Frames(1);
        return out;
    }
    LocalGameServices* services = nullptr;
};

TEST_F(LocalGameServicesTest, TheWeekBeginsOnMondayAtMidnightUtc) {
    struct Case {
        int64_t now, start;
    } cases[] = {
        {kWednesday, kMonday}, {kMonday, kMonday}, {kMonday - 1, kMonday - 7 * kDay}, {kMonday + 7 * kDay - 1, kMonday},
        {0, -3 * kDay}, // the epoch was a Thursday
    };
    // Wednesday goes back two days, while one millisecond before Monday belongs to the week
    // before. Time 0 gives a negative start three days earlier, so the calculation has to round
    // down, not towards zero.
    for (const Case& c : cases) EXPECT_EQ(LocalGameServices::WeekStartMs(c.now), c.start) << c.now;
}

TEST_F(LocalGameServicesTest, WeeklyPagesRankEachUsersBestOfThisWeek) {
    SignIn();
    services->PutUser("ann", "Ann");
    services->PutUser("bob", "Bob");
    services->PutScore("b", "ann", 500, kMonday - 1); // last week: not counted
    services->PutScore("b", "ann", 120, kMonday + kHour);
    services->PutScore("b", "ann", 90, kMonday + 2 * kHour);
    services->PutScore("b", "bob", 300, kMonday);
    services->PutScore("b", "cat", 120, kMonday + 3 * kHour); // ties with ann, reached later
    services->PutScore("other", "me", 999, kMonday);

    // This week's bests are bob 300, ann 120 and cat 120. Ann's 90 loses to her own 120, and she
    // precedes cat because she reached the score two hours sooner. With two rows asked for, cat is
    // cut off.
    GameServices::Page page = Load("b", 2);
    ASSERT_TRUE(page.ok);
    EXPECT_EQ(page.title, "b");
    ASSERT_EQ(page.scores.size(), 2u);
    EXPECT_EQ(page.scores[0].userId, "bob");
    EXPECT_EQ(page.scores[0].rank, 1);
    EXPECT_EQ(page.scores[1].userId, "ann");
    EXPECT_EQ(page.scores[1].formattedValue, "120");
    // Rank 0 marks the absence of a score. The 999 on "other" must not leak into this board, yet
    // the own entry still carries the user id.
    EXPECT_EQ(page.localUserScore.rank, 0) << "no score of mine on this board this week";
    EXPECT_EQ(page.localUserScore.formattedValue, "0");
    EXPECT_EQ(page.localUserScore.userId, "me");

    // The all-time scope also counts the 500 from last week, which lifts ann above bob's 300.
    EXPECT_EQ(Load("b", 10, GameServices::TimeScope::AllTime).scores[0].formattedValue, "500");

    bool reported = false;
    services->ReportScore(200, "b", [&](bool ok) { reported = ok; });
    Frames(1);
    ASSERT_TRUE(reported);
    page = Load("b", 10);
    // The rows are now bob 300, me 200, ann 120 and cat 120, which puts the own score at rank 2.
    EXPECT_EQ(page.scores.size(), 4u);
    EXPECT_EQ(page.localUserScore.rank, 2);
    EXPECT_EQ(page.localUserScore.formattedValue, "200");

    std::vector<GameServices::UserProfile> users;
    services->LoadUsers({"cat", "bob", "me"}, [&](const auto& u) { users = u; });
    Frames(1);
    // Scores alone do not create a profile, so cat is dropped from the result. "me" is found under
    // the name from the settings without a PutUser call.
    ASSERT_EQ(users.size(), 2u) << "cat has no profile";
    EXPECT_EQ(users[0].userName, "Bob");
    EXPECT_EQ(users[1].userName, "Mara");
}

TEST_F(LocalGameServicesTest, ResultsComeInTheNextFrameNeverInsideTheCall) {
    int calls = 0;
    services->Authenticate(false, [&](bool) { ++calls; });
    services->ReportScore(5, "b", [&](bool) { ++calls; });
    // The board object is shared with the caller because it is filled in a frame later; its
    // loading flag is set at once and cleared when the result arrives.
    auto lb = std::make_shared<GameServices::Leaderboard>();
    lb->id = "b";
    services->LoadScores(lb, [&](bool) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(lb->loading);
    Frames(1);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(lb->loading);
}

TEST_F(LocalGameServicesTest, SettingsOrTheTestHookFailSignInAndCalls) {
    bool ok = true;
    // ok starts as true, so the false below can only come from the callback.
    services->ReportScore(5, "b", [&](bool r) { ok = r; });
    Frames(1);
    EXPECT_FALSE(ok) << "signed out";
    EXPECT_FALSE(Load("b", 4).ok);

    Settings::SetBool("game_services.sign_in_fails", true);
    services->Authenticate(false, [&](bool r) { ok = r; });
    Frames(1);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(services->authenticated());
    Settings::SetBool("game_services.sign_in_fails", false);

    services->Authenticate(true, [&](bool r) { ok = r; });
    Frames(1);
    EXPECT_FALSE(ok) << "a silent sign-in asks nothing of a user who has not signed in";
    SignIn();
    EXPECT_EQ(services->userName(), "Mara");

    // Each SetFailures call replaces the whole set: asking for load failures ends the report
    // failures, and an empty set ends both.
    services->SetFailures({.report = true});
    services->ReportScore(5, "b", [&](bool r) { ok = r; });
    Frames(1);
    EXPECT_FALSE(ok);
    services->SetFailures({.load = true});
    EXPECT_FALSE(Load("b", 4).ok);
    services->SetFailures({});
    EXPECT_TRUE(Load("b", 4).scores.empty()) << "the failed report kept nothing";
}

TEST_F(LocalGameServicesTest, BoardsAreKeptAcrossARestart) {
    SignIn();
    // A report without a callback is allowed, and the score is still stored.
    services->ReportScore(77, "b", nullptr);
    Frames(1);
    // Imitates a restart: the service, the open store and the world all go, so the 77 read below
    // has to come from the file.
    GameServices::Install(nullptr);
    LocalGameServices::Close();
    World::Get().Clear();
    services = new LocalGameServices();
    GameServices::Install(std::unique_ptr<GameServices>(services));
    SignIn();
    GameServices::Page page = Load("b", 4);
    ASSERT_EQ(page.scores.size(), 1u);
    EXPECT_EQ(page.localUserScore.rank, 1);
    EXPECT_EQ(page.localUserScore.formattedValue, "77");
    EXPECT_TRUE(std::filesystem::exists(File(LocalGameServices::kFileName)));
}

TEST_F(LocalGameServicesTest, AStoreThatCannotOpenGivesEmptyBoardsAndIsLeftAlone) {
    // A directory occupies the store's name, so the database cannot be opened. Signing in still
    // succeeds because it does not depend on the store.
    std::filesystem::create_directory(File(LocalGameServices::kFileName)); // not a file sqlite can open
    SignIn();
    bool ok = true;
    services->ReportScore(5, "b", [&](bool r) { ok = r; });
    Frames(1);
    EXPECT_FALSE(ok);
    GameServices::Page page = Load("b", 4);
    EXPECT_TRUE(page.scores.empty());
    EXPECT_EQ(page.localUserScore.formattedValue, "0");
    // The obstacle must still be there: the service may not delete or replace what it cannot open.
    EXPECT_TRUE(std::filesystem::is_directory(File(LocalGameServices::kFileName)));
    bool logged = false;
    for (const auto& e : Log::Entries()) logged = logged || e.text.find("cannot open") != std::string::npos;
    EXPECT_TRUE(logged);
}

} // namespace
