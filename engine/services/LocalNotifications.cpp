/*
 * Keeps reminders as rows in a local SQLite file, each with an absolute due time, and sorts them
 * into pending and due by comparing that time with ServiceClock. Schedule turns a delay into a due
 * time and inserts the row. Pending reads the rows later than now; TakeDue reads those at or
 * before now and deletes them. Nothing here fires by itself: a reminder comes out only when
 * TakeDue is called. All calls go through one process-wide database slot.
 */
#include "engine/services/LocalNotifications.h"

#include "engine/core/Log.h"
#include "engine/services/ServiceClock.h"
#include "engine/services/ServiceDatabase.h"

#include <sqlite3.h>

#include <cstdio>
#include <limits>

namespace engine {
namespace {

// due_utc holds the same moment as due_ms in text form; the queries here compare and sort by
// due_ms alone.
constexpr ServiceDatabase::Schema kSchema{
    "notifications", 0x524e4f54, 1,
    "CREATE TABLE notifications(id INTEGER PRIMARY KEY AUTOINCREMENT, scheduled_ms INTEGER NOT NULL,"
    " due_ms INTEGER NOT NULL, due_utc TEXT NOT NULL, title TEXT NOT NULL, text TEXT NOT NULL,"
    " icon_color TEXT NOT NULL, small_icon INTEGER NOT NULL);"};

// Query reads these columns by position, so a change of order here needs the same change in its
// column indexes.
constexpr const char* kColumns = "id, scheduled_ms, due_ms, title, text, icon_color, small_icon";

ServiceDatabaseSlot& Slot() {
    static ServiceDatabaseSlot* slot = new ServiceDatabaseSlot(LocalNotifications::kFileName, kSchema);
    return *slot;
}

std::string Column(sqlite3_stmt* stmt, int i) {
    const unsigned char* t = sqlite3_column_text(stmt, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt, i))) : "";
}

// Writes red, green, blue, alpha as hex pairs: bytes 255, 128, 0, 255 become #FF8000FF. That is
// nine characters, and the buffer's tenth holds the terminator.
std::string ColorText(Color c) {
    Color32 b(c);
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", b.r, b.g, b.b, b.a);
    return buf;
}

// Reverses ColorText and gives opaque white for text it cannot read. The length test is needed
// because sscanf ignores what follows the fourth pair; #FF8000, with seven characters, also ends
// up white.
Color ParseColor(const std::string& text) {
    unsigned r = 255, g = 255, b = 255, a = 255;
    if (text.size() != 9 || std::sscanf(text.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) != 4) return Color(1, 1, 1, 1);
    return Color32(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), static_cast<uint8_t>(a));
}

// Runs a query whose rows are reminders; binds `now` as ?1.
std::vector<LocalNotifications::Scheduled> Query(ServiceDatabase* db, const std::string& where, int64_t now) {
    std::vector<LocalNotifications::Scheduled> out;
    // The clause is joined into the SQL as it stands, so it must be fixed text from the code, with
    // the time left to ?1.
    std::string sql = std::string("SELECT ") + kColumns + " FROM notifications " + where;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db->handle(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        db->LogError("cannot read the reminders");
        return out;
    }
    sqlite3_bind_int64(stmt, 1, now);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        LocalNotifications::Scheduled s;
        s.id = sqlite3_column_int64(stmt, 0);
        s.scheduledMs = sqlite3_column_int64(stmt, 1);
        s.dueMs = sqlite3_column_int64(stmt, 2);
        s.title = Column(stmt, 3);
        s.text = Column(stmt, 4);
        s.iconColor = ParseColor(Column(stmt, 5));
        s.smallIcon = sqlite3_column_int(stmt, 6);
        out.push_back(std::move(s));
    }
    sqlite3_finalize(stmt);
    return out;
}

} // namespace

int64_t LocalNotifications::Schedule(const std::string& title, const std::string& text, int64_t delayMs,
                                     Color iconColor, int smallIcon) {
    if (delayMs < 0) {
        Log::Error("notifications: a reminder cannot be due in the past (delay " + std::to_string(delayMs) +
                   " ms); not scheduled");
        return 0;
    }
    ServiceDatabase* db = Slot().Use();
    if (!db) return 0;
    int64_t now = ServiceClock::NowMs();
    // The test subtracts from the maximum because adding first could overflow a signed integer,
    // which is undefined. With now 5 below the maximum and a delay of 10, now exceeds maximum - 10
    // and due becomes the maximum. The earlier refusal of negative delays keeps the subtraction
    // itself in range.
    int64_t due =
        now > std::numeric_limits<int64_t>::max() - delayMs ? std::numeric_limits<int64_t>::max() : now + delayMs;
    std::string dueUtc = ServiceClock::FormatUtc(due);
    std::string color = ColorText(iconColor);

    sqlite3_stmt* stmt = nullptr;
    const char* sql = "INSERT INTO notifications(scheduled_ms, due_ms, due_utc, title, text, icon_color, small_icon)"
                      " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)";
    if (sqlite3_prepare_v2(db->handle(), sql, -1, &stmt, nullptr) != SQLITE_OK) {
        db->LogError("cannot schedule a reminder");
        return 0;
    }
    sqlite3_bind_int64(stmt, 1, now);
    sqlite3_bind_int64(stmt, 2, due);
    sqlite3_bind_text(stmt, 3, dueUtc.data(), static_cast<int>(dueUtc.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 4, title.data(), static_cast<int>(title.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 5, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 6, color.data(), static_cast<int>(color.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 7, smallIcon);
    // SQLite numbers these rows from 1, which leaves 0 free to mean that nothing was scheduled.
    int64_t id = 0;
    if (sqlite3_step(stmt) == SQLITE_DONE)
        id = sqlite3_last_insert_rowid(db->handle());
    else
        db->LogError("cannot schedule a reminder");
    sqlite3_finalize(stmt);
    return id;
}

// An already empty table counts as success. AUTOINCREMENT keeps the ids of deleted rows from being
// given out again, so an old id never points to a newer reminder.
bool LocalNotifications::CancelAll() {
    ServiceDatabase* db = Slot().Use();
    if (!db) return false;
    if (sqlite3_exec(db->handle(), "DELETE FROM notifications", nullptr, nullptr, nullptr) != SQLITE_OK) {
        db->LogError("cannot cancel the reminders");
        return false;
    }
    return true;
}

// The result is also empty when the database cannot be opened. A reminder due exactly now is left
// to TakeDue, so no row belongs to both.
std::vector<LocalNotifications::Scheduled> LocalNotifications::Pending() {
    ServiceDatabase* db = Slot().Use();
    if (!db) return {};
    return Query(db, "WHERE due_ms > ?1 ORDER BY due_ms, id", ServiceClock::NowMs());
}

std::vector<LocalNotifications::Scheduled> LocalNotifications::TakeDue() {
    ServiceDatabase* db = Slot().Use();
    if (!db) return {};
    // One clock reading serves both the read and the delete. With two readings, 999 and 1001, a
    // reminder due at 1000 would be missed by the read and still deleted.
    int64_t now = ServiceClock::NowMs();
    std::vector<Scheduled> due = Query(db, "WHERE due_ms <= ?1 ORDER BY due_ms, id", now);
    if (due.empty()) return due;
    sqlite3_stmt* stmt = nullptr;
    bool removed = sqlite3_prepare_v2(db->handle(), "DELETE FROM notifications WHERE due_ms <= ?1", -1, &stmt,
                                      nullptr) == SQLITE_OK;
    if (removed) {
        sqlite3_bind_int64(stmt, 1, now);
        removed = sqlite3_step(stmt) == SQLITE_DONE;
    }
    // Also reached when preparing failed; stmt is then null, which sqlite3_finalize accepts as a
    // no-op.
    sqlite3_finalize(stmt);
    // Shown only once it is off the store, so a reminder never shows twice.
    if (!removed) {
        // The rows are still stored, so a later call can give them out.
        db->LogError("cannot remove the due reminders");
        return {};
    }
    return due;
}

void LocalNotifications::Close() { Slot().Close(); }

} // namespace engine
