/*
 * Keeps users and scores in a local SQLite file and answers requests through callbacks. A call
 * does its database work at once, captures the outcome in a closure and queues it with Post;
 * FrameBegin then runs the closures queued in earlier frames. Score reports and board loads need
 * signedIn_, which a successful Authenticate sets. Both board loads and the board screen build on
 * Ranked, which works out each user's best in a time span, and cut their own slice from its
 * result. The database slot is shared by the whole process, not held per object.
 */
#include "engine/services/LocalGameServices.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/services/BoardScreen.h"
#include "engine/services/ServiceClock.h"
#include "engine/services/ServiceDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace engine {
namespace {

// Scores are appended, one row per report, because a best has to be worked out afresh for each
// time span. The index on board and time serves the range filter in Ranked.
constexpr ServiceDatabase::Schema kSchema{
    "game services", 0x52475356, 1,
    "CREATE TABLE users(id TEXT PRIMARY KEY, name TEXT NOT NULL);"
    "CREATE TABLE scores(id INTEGER PRIMARY KEY AUTOINCREMENT, board TEXT NOT NULL, user_id TEXT NOT NULL,"
    " value INTEGER NOT NULL, time_ms INTEGER NOT NULL);"
    "CREATE INDEX scores_board ON scores(board, time_ms);"};

constexpr int64_t kDayMs = 86400000;
constexpr int64_t kWeekMs = 7 * kDayMs;
// 1970-01-05, the first Monday after the epoch.
constexpr int64_t kFirstMondayMs = 4 * kDayMs;

// Created on first use and never deleted, so it stays usable while other static objects are being
// destroyed.
ServiceDatabaseSlot& Slot() {
    static ServiceDatabaseSlot* slot = new ServiceDatabaseSlot(LocalGameServices::kFileName, kSchema);
    return *slot;
}

std::string Column(sqlite3_stmt* stmt, int i) {
    // The text is fetched before its byte count, since fetching may convert the value and change
    // its length. A NULL column gives an empty string.
    const unsigned char* t = sqlite3_column_text(stmt, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt, i))) : "";
}

void BindText(sqlite3_stmt* stmt, int i, const std::string& s) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the string may go away
    // before the statement is stepped.
    sqlite3_bind_text(stmt, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// Rounds down where C++ division rounds toward zero, which matters for times before 1970. For a =
// -1 and b = kDayMs the quotient is 0 with remainder -1; the signs differ, so 1 is taken off and
// the result is day -1. b must not be zero.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// First millisecond of the span, with days cut at 00:00 UTC. A now of 90000000 falls in day 1, so
// Today starts at 86400000. AllTime gives the lowest possible value, which lets the same query run
// without a lower limit.
int64_t SpanStart(GameServices::TimeScope scope, int64_t now) {
    switch (scope) {
    case GameServices::TimeScope::Today:
        return FloorDiv(now, kDayMs) * kDayMs;
    case GameServices::TimeScope::Week:
        return LocalGameServices::WeekStartMs(now);
    case GameServices::TimeScope::AllTime:
        break;
    }
    return std::numeric_limits<int64_t>::min();
}

// A setting that is absent counts as false, so calls fail only on request.
bool SettingFails(const char* key) { return Settings::GetBool(std::string("game_services.") + key, false); }

} // namespace

LocalGameServices::LocalGameServices() { World::Get().AddSystem(this); }

// Leaves the world's list before the object goes, so no frame calls into a destroyed system.
// Closures still queued are dropped without running.
LocalGameServices::~LocalGameServices() { World::Get().RemoveSystem(this); }

// Counts whole weeks from a known Monday, rounding down. For nowMs = 0, a Thursday, the difference
// is minus four days, which floors to week -1; the result is -259200000, Monday 1969-12-29.
int64_t LocalGameServices::WeekStartMs(int64_t nowMs) {
    return kFirstMondayMs + FloorDiv(nowMs - kFirstMondayMs, kWeekMs) * kWeekMs;
}

void LocalGameServices::Close() { Slot().Close(); }

std::string LocalGameServices::userName() const {
    return signedIn_ ? Settings::GetString("game_services.user_name", "Player") : "";
}

// Read from the settings at each call and empty while signed out. Authenticate uses the same key
// and default, so the id stored with a score matches the recorded user.
std::string LocalGameServices::userId() const {
    return signedIn_ ? Settings::GetString("game_services.user_id", "local-player") : "";
}

// The frame number is what holds a closure back: one posted in frame 7 is not run while the count
// is 7, but is once FrameBegin sees 8.
void LocalGameServices::Post(std::function<void()> run) { reports_.push_back({Time::frameCount(), std::move(run)}); }

void LocalGameServices::FrameBegin() {
    const int64_t frame = Time::frameCount();
    // A cleared world starts its frames again: what was asked before belongs to objects now gone.
    if (frame <= lastFrame_) reports_.clear();
    // Starts at -1, so a first frame numbered 0 does not count as a restart and keeps its queue.
    lastFrame_ = frame;
    // Due closures are moved out before any of them runs, because a callback may make a new
    // request and so push onto reports_ during the loop. That new entry carries the current frame
    // and waits for a later one.
    std::deque<Report> due;
    while (!reports_.empty() && reports_.front().frame < frame) {
        due.push_back(std::move(reports_.front()));
        reports_.pop_front();
    }
    for (Report& r : due)
        if (r.run) r.run();
}

// The answer is settled here and only its delivery is delayed. A failed attempt leaves signedIn_
// as it was, so a user who is already signed in stays so.
void LocalGameServices::Authenticate(bool silent, std::function<void(bool ok)> done) {
    bool ok = !(failures_.signIn || SettingFails("sign_in_fails"));
    const std::string id = Settings::GetString("game_services.user_id", "local-player");
    const std::string name = Settings::GetString("game_services.user_name", "Player");
    if (ok && (id.empty() || name.empty())) {
        Log::Error("game services: the local identity needs a user id and a name; not signed in");
        ok = false;
    }
    // A silent sign-in only succeeds for a user who signed in before in this run.
    if (silent && !signedIn_) ok = false;
    if (ok) {
        signedIn_ = true;
        // Stores the name under the id, which is where LoadUsers and the board screen look it up.
        PutUser(id, name);
    }
    Post([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

// An id already present has its row replaced, so calling this again renames the user instead of
// failing on the primary key.
bool LocalGameServices::PutUser(const std::string& id, const std::string& name) {
    ServiceDatabase* db = Slot().Use();
    if (!db) return false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db->handle(), "INSERT OR REPLACE INTO users(id, name) VALUES(?1, ?2)", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        db->LogError("cannot record a user");
        return false;
    }
    BindText(stmt, 1, id);
    BindText(stmt, 2, name);
    const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    if (!ok) db->LogError("cannot record a user");
    sqlite3_finalize(stmt);
    return ok;
}

// Adds a row without comparing it to earlier scores and without asking for a sign-in. A time later
// than the clock is accepted, but Ranked leaves the row out until the clock reaches it.
bool LocalGameServices::PutScore(const std::string& boardId, const std::string& userId, int64_t value, int64_t timeMs) {
    ServiceDatabase* db = Slot().Use();
    if (!db) return false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db->handle(), "INSERT INTO scores(board, user_id, value, time_ms) VALUES(?1, ?2, ?3, ?4)",
                           -1, &stmt, nullptr) != SQLITE_OK) {
        db->LogError("cannot record a score");
        return false;
    }
    BindText(stmt, 1, boardId);
    BindText(stmt, 2, userId);
    sqlite3_bind_int64(stmt, 3, value);
    sqlite3_bind_int64(stmt, 4, timeMs);
    const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    if (!ok) db->LogError("cannot record a score");
    sqlite3_finalize(stmt);
    return ok;
}

// Success means the row was stored: a sign-out, a requested failure, an empty board id or a
// database error all give false.
void LocalGameServices::ReportScore(int64_t value, const std::string& boardId, std::function<void(bool ok)> done) {
    bool ok = signedIn_ && !(failures_.report || SettingFails("report_fails"));
    if (ok && boardId.empty()) {
        Log::Error("game services: a score was reported to no board");
        ok = false;
    }
    if (ok) ok = PutScore(boardId, userId(), value, ServiceClock::NowMs());
    Post([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

// The inner SELECT keeps only the rows that equal the user's best in the span, so MIN(time_ms) is
// when that best was first reached. If A scores 50 at 10 and 80 at 20, and B scores 80 at 15, both
// have 80 and B leads with 15 against 20. Without that filter A's time would be 10 and A would
// lead wrongly.
std::vector<GameServices::Score> LocalGameServices::Ranked(const std::string& boardId, TimeScope scope) const {
    std::vector<Score> out;
    ServiceDatabase* db = Slot().Use();
    if (!db) return out;
    const int64_t now = ServiceClock::NowMs();
    sqlite3_stmt* stmt = nullptr;
    // Each user's best in the span; equal bests rank by who reached them first.
    const char* sql =
        "SELECT user_id, MAX(value) AS best, MIN(time_ms) FROM scores s WHERE board = ?1 AND time_ms >= ?2"
        " AND time_ms <= ?3 AND value = (SELECT MAX(value) FROM scores t WHERE t.board = s.board AND"
        " t.user_id = s.user_id AND t.time_ms >= ?2 AND t.time_ms <= ?3)"
        " GROUP BY user_id ORDER BY best DESC, MIN(time_ms), user_id";
    if (sqlite3_prepare_v2(db->handle(), sql, -1, &stmt, nullptr) != SQLITE_OK) {
        db->LogError("cannot read a board");
        return out;
    }
    BindText(stmt, 1, boardId);
    sqlite3_bind_int64(stmt, 2, SpanStart(scope, now));
    sqlite3_bind_int64(stmt, 3, now);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        Score s;
        s.boardId = boardId;
        s.userId = Column(stmt, 0);
        s.value = sqlite3_column_int64(stmt, 1);
        // Ranks are row positions from 1, so users with equal bests still get different ranks.
        s.rank = static_cast<int>(out.size()) + 1;
        s.formattedValue = std::to_string(s.value);
        out.push_back(std::move(s));
    }
    sqlite3_finalize(stmt);
    return out;
}

// Needs the full ranking, not a page of it, or a player below the page would seem to have no
// score.
GameServices::Score LocalGameServices::OwnScore(const std::vector<Score>& ranked, const std::string& boardId) const {
    const std::string me = userId();
    for (const Score& s : ranked)
        if (s.userId == me) return s;
    Score none;
    none.boardId = boardId;
    none.userId = me;
    return none;
}

void LocalGameServices::LoadScores(const std::string& boardId, int rowCount, UserScope, TimeScope timeScope,
                                   std::function<void(const Page& page)> done) {
    Page page;
    page.ok = signedIn_ && !(failures_.load || SettingFails("load_fails"));
    if (page.ok) {
        std::vector<Score> ranked = Ranked(boardId, timeScope);
        page.title = boardId;
        page.localUserScore = OwnScore(ranked, boardId);
        // Clamped at both ends: with three ranked users, a rowCount of 10 gives 3 rows and -1
        // gives none.
        const size_t n = std::min(ranked.size(), static_cast<size_t>(std::max(rowCount, 0)));
        page.scores.assign(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(n));
    }
    Post([done = std::move(done), page = std::move(page)] {
        if (done) done(page);
    });
}

void LocalGameServices::LoadScores(std::shared_ptr<Leaderboard> board, std::function<void(bool ok)> done) {
    if (!board) return;
    const bool ok = signedIn_ && !(failures_.load || SettingFails("load_fails"));
    // Stays set until the queued closure runs, so callers can see that a load is under way.
    board->loading = true;
    std::vector<Score> page;
    Score own;
    if (ok) {
        std::vector<Score> ranked = Ranked(board->id, board->timeScope);
        own = OwnScore(ranked, board->id);
        const size_t from = static_cast<size_t>(std::max(board->from, 0));
        const size_t count = static_cast<size_t>(std::max(board->count, 0));
        // from is a zero-based index: from 2 and count 3 over four users give ranks 3 and 4.
        // Comparing i - from with count avoids a sum that could overflow.
        for (size_t i = from; i < ranked.size() && i - from < count; ++i) page.push_back(ranked[i]);
    }
    // The board is filled only at delivery, and the captured pointer keeps it alive until then.
    // After a failure its former title and scores remain.
    Post([board, done = std::move(done), ok, page = std::move(page), own = std::move(own)] {
        board->loading = false;
        if (ok) {
            board->title = board->id;
            board->scores = page;
            board->localUserScore = own;
        }
        if (done) done(ok);
    });
}

// Ids without a row are skipped, so the result can be shorter than ids and must be matched by id,
// not by position.
void LocalGameServices::LoadUsers(const std::vector<std::string>& ids,
                                  std::function<void(const std::vector<UserProfile>& users)> done) {
    std::vector<UserProfile> users;
    ServiceDatabase* db = Slot().Use();
    const bool ok = signedIn_ && !(failures_.load || SettingFails("load_fails"));
    sqlite3_stmt* stmt = nullptr;
    if (ok && db &&
        sqlite3_prepare_v2(db->handle(), "SELECT name FROM users WHERE id = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
        for (const std::string& id : ids) {
            // A statement that has been stepped must be reset before it takes a new binding.
            sqlite3_reset(stmt);
            BindText(stmt, 1, id);
            if (sqlite3_step(stmt) == SQLITE_ROW) users.push_back({id, Column(stmt, 0)});
        }
        sqlite3_finalize(stmt);
    } else if (ok && db) {
        db->LogError("cannot read the users");
    }
    Post([done = std::move(done), users = std::move(users)] {
        if (done) done(users);
    });
}

void LocalGameServices::ShowLeaderboardUI(const std::string& boardId) {
    std::vector<Score> ranked = signedIn_ ? Ranked(boardId, TimeScope::AllTime) : std::vector<Score>{};
    std::vector<BoardScreen::Row> rows;
    const std::string me = userId();
    ServiceDatabase* db = Slot().Use();
    sqlite3_stmt* stmt = nullptr;
    if (db && sqlite3_prepare_v2(db->handle(), "SELECT name FROM users WHERE id = ?1", -1, &stmt, nullptr) != SQLITE_OK)
        stmt = nullptr;
    bool ownShown = false;
    // Falls back to the id when the name query could not be prepared or finds no row.
    auto nameOf = [&](const std::string& id) {
        std::string name = id;
        if (!stmt) return name;
        sqlite3_reset(stmt);
        BindText(stmt, 1, id);
        if (sqlite3_step(stmt) == SQLITE_ROW) name = Column(stmt, 0);
        return name;
    };
    for (const Score& s : ranked) {
        const bool own = s.userId == me;
        // Rows arrive in rank order, so the top fills first and a lower-placed player is added as
        // one extra row. If kTopRows were 3 and the player seventh, ranks 1, 2, 3 and 7 would
        // show.
        if (rows.size() < BoardScreen::kTopRows || (own && !ownShown)) {
            rows.push_back({s.rank, nameOf(s.userId), s.formattedValue, own});
            ownShown = ownShown || own;
        }
    }
    if (stmt) sqlite3_finalize(stmt);
    Post([boardId, rows = std::move(rows), signedIn = signedIn_] { BoardScreen::Show(boardId, rows, signedIn); });
}

} // namespace engine
