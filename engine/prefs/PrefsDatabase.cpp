/*
 * Opens, checks, loads and writes the SQLite file that holds the preferences. Opening keeps a
 * fixed order: integrity and identity checks, schema creation if the database is empty, loading of
 * the rows, journal settings, then the prepared statements. The check and load stages give an
 * Outcome: NotAStore makes Open move the file aside and try once more, while Failed leaves it in
 * place and yields no store. Later changes go through Commit, which reuses the prepared statements
 * inside one transaction.
 */
#include "engine/prefs/PrefsDatabase.h"

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>

namespace engine {
namespace {

// Marks the file as ours in the database header, so another program's database is never taken for a store.
constexpr int kApplicationId = 0x52505246;
// Must match the user_version literal in kCreateSchema; otherwise a newly made store would be
// refused and moved aside the next time it is opened.
constexpr int kSchemaVersion = 1;

// One transaction covers the whole schema, so an interrupted creation leaves an empty database
// that the next open fills again. The value column has no declared type, so SQLite keeps each
// bound value in its own storage class, which ReadRow relies on.
constexpr const char* kCreateSchema = "BEGIN;"
                                      "PRAGMA application_id = 1380995654;"
                                      "PRAGMA user_version = 1;"
                                      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                                      "COMMIT;";
// Repeats the decimal id from the SQL text, so changing the hex constant alone fails to compile.
static_assert(kApplicationId == 1380995654);

constexpr const char* kUpsert = "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                                "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// NotAStore judges the content and permits moving the file; Failed means it could not be used this
// time, for instance because it is locked, and must stay where it is.
enum class Outcome { Ok, NotAStore, Failed };

bool IsNotAStore(int rc) {
    // Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and
    // 779 & 0xff is 11, SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs a one-value query; gives the sqlite result code.
int QueryOne(sqlite3* db, const char* sql, std::string& text) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(stmt, 0);
            text = t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            // No row is a success with empty text, which QueryInt turns into 0.
            text.clear();
            rc = SQLITE_OK;
        }
    }
    // Finalizing a null statement does nothing, so a failed prepare needs no path of its own.
    sqlite3_finalize(stmt);
    return rc;
}

int QueryInt(sqlite3* db, const char* sql, long long& value) {
    std::string text;
    int rc = QueryOne(db, sql, text);
    if (rc == SQLITE_OK) value = text.empty() ? 0 : std::atoll(text.c_str());
    return rc;
}

// Reads one row into the map; false when its value does not fit its type.
bool ReadRow(sqlite3_stmt* stmt, PrefMap& into) {
    const unsigned char* k = sqlite3_column_text(stmt, 0);
    // The explicit byte count keeps a key with embedded zero bytes whole, matching how Commit
    // binds it.
    std::string key(k ? reinterpret_cast<const char*>(k) : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    int type = sqlite3_column_int(stmt, 1);
    // Read before any value is fetched from the column, because SQLite leaves the reported type
    // undefined after a conversion.
    int storage = sqlite3_column_type(stmt, 2);
    sqlite3_int64 i = sqlite3_column_int64(stmt, 2);
    // An integer outside 32 bits is refused rather than truncated: 2147483648 reads as missing.
    if (type == 0 && storage == SQLITE_INTEGER && i >= std::numeric_limits<int32_t>::min() &&
        i <= std::numeric_limits<int32_t>::max()) {
        into[key] = static_cast<int32_t>(i);
        return true;
    }
    // Commit widens the float to a double, which holds it exactly, so narrowing it back gives the
    // same value.
    if (type == 1 && (storage == SQLITE_FLOAT || storage == SQLITE_NULL)) {
        // SQLite stores NaN as NULL.
        into[key] = storage == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                           : static_cast<float>(sqlite3_column_double(stmt, 2));
        return true;
    }
    if (type == 2 && storage == SQLITE_TEXT) {
        const unsigned char* t = sqlite3_column_text(stmt, 2);
        into[key] = std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
        return true;
    }
    Log::Error("prefs: the entry \"" + key + "\" holds a value of the wrong kind; it reads as missing");
    return false;
}

Outcome Load(sqlite3* db, PrefMap& loaded, std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        why = std::string("unreadable schema: ") + sqlite3_errmsg(db);
        // A plain SQLITE_ERROR at this point is what a missing table or column gives, so it counts
        // as a foreign layout; a busy or unreadable file stays Failed.
        return IsNotAStore(rc) || (rc & 0xff) == SQLITE_ERROR ? Outcome::NotAStore : Outcome::Failed;
    }
    // Saving needs key to be unique; a table without that is not one of ours.
    sqlite3_stmt* probe = nullptr;
    // Compiling is test enough: SQLite rejects ON CONFLICT(key) when no unique index matches, and
    // nothing is written.
    rc = sqlite3_prepare_v2(db, kUpsert, -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        why = std::string("unreadable schema: ") + sqlite3_errmsg(db);
        return Outcome::NotAStore;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) ReadRow(stmt, loaded);
    sqlite3_finalize(stmt);
    // The loop also ends on an error partway; TryOpen then clears the rows gathered so far.
    if (rc == SQLITE_DONE) return Outcome::Ok;
    why = sqlite3_errmsg(db);
    return IsNotAStore(rc) ? Outcome::NotAStore : Outcome::Failed;
}

Outcome Check(sqlite3* db, std::string& why) {
    long long version = 0;
    // Opening a connection does not read the file yet. This query is the first to do so, and a
    // file that is no database shows itself here.
    int rc = QueryInt(db, "PRAGMA schema_version", version);
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return IsNotAStore(rc) ? Outcome::NotAStore : Outcome::Failed;
    }
    std::string check;
    rc = QueryOne(db, "PRAGMA quick_check(1)", check);
    // The check stops at the first problem and answers with its text, or with the single row "ok".
    // A query that succeeds with other text therefore means damage and gives NotAStore, though rc
    // is SQLITE_OK.
    if (rc != SQLITE_OK || check != "ok") {
        why = "damaged: " + (rc == SQLITE_OK ? check : std::string(sqlite3_errmsg(db)));
        return rc == SQLITE_OK || IsNotAStore(rc) ? Outcome::NotAStore : Outcome::Failed;
    }
    long long appId = 0, userVersion = 0, objects = 0;
    if (QueryInt(db, "PRAGMA application_id", appId) != SQLITE_OK ||
        QueryInt(db, "PRAGMA user_version", userVersion) != SQLITE_OK ||
        QueryInt(db, "SELECT count(*) FROM sqlite_master", objects) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return Outcome::Failed;
    }
    // Both must be zero, as in a file just created. A database with tables but no id drops through
    // to the application id test and is refused there.
    if (appId == 0 && objects == 0) {
        char* err = nullptr;
        if (sqlite3_exec(db, kCreateSchema, nullptr, nullptr, &err) != SQLITE_OK) {
            why = err ? err : "cannot create the schema";
            sqlite3_free(err);
            // Execution stops at the failing statement and can leave the BEGIN open; autocommit is
            // off just while a transaction is.
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return Outcome::Failed;
        }
        return Outcome::Ok;
    }
    if (appId != kApplicationId) {
        why = "another kind of database";
        return Outcome::NotAStore;
    }
    // Older and newer versions are refused alike, so raising kSchemaVersion without a migration
    // step would set existing stores aside.
    if (userVersion != kSchemaVersion) {
        why = "schema version " + std::to_string(userVersion) + " is not one this build reads";
        return Outcome::NotAStore;
    }
    return Outcome::Ok;
}

Outcome TryOpen(const std::string& path, sqlite3*& db, PrefMap& loaded, std::string& why) {
    db = nullptr;
    // NOMUTEX drops SQLite's own locking for this connection, so calls on it must not overlap;
    // PlayerPrefs holds its mutex around them.
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually hands back a handle even when opening fails, so that path closes it too;
    // closing null does nothing.
    auto fail = [&](Outcome o) {
        sqlite3_close(db);
        db = nullptr;
        loaded.clear();
        return o;
    };
    if (rc != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return fail(Outcome::Failed);
    }
    sqlite3_extended_result_codes(db, 1);
    // How long a call waits for another connection's lock before it gives up with SQLITE_BUSY.
    sqlite3_busy_timeout(db, Settings::GetInt("prefs.busy_timeout_ms", 2000));
    // Everything is checked before the first write, so a file that turns out not to be ours is moved aside
    // exactly as it was found.
    Outcome o = Check(db, why);
    if (o == Outcome::Ok) o = Load(db, loaded, why);
    if (o != Outcome::Ok) return fail(o);
    // WAL keeps the last commit intact whatever moment the process dies at; FULL makes each commit durable.
    std::string mode;
    QueryOne(db, "PRAGMA journal_mode=WAL", mode);
    if (mode != "wal" && mode != "memory")
        Log::Error("prefs: " + path + " cannot use a write-ahead journal (" + mode + "); commits stay atomic");
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    return Outcome::Ok;
}

// Resets and unbinds after a failure too, so the statement is ready for the next commit and keeps
// no pointers to the caller's strings.
bool Step(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

} // namespace

std::unique_ptr<PrefsDatabase> PrefsDatabase::Open(const std::string& path, PrefMap& loaded) {
    loaded.clear();
    sqlite3* db = nullptr;
    std::string why;
    Outcome o = TryOpen(path, db, loaded, why);
    if (o == Outcome::NotAStore) {
        std::string movedTo;
        if (!DataFile::MoveAside(path, movedTo)) {
            Log::Error("prefs: " + path + " is not a preference store (" + why +
                       ") and cannot be moved aside; preferences are kept in memory only");
            return nullptr;
        }
        Log::Error("prefs: " + path + " is not a preference store (" + why + "); moved aside to " + movedTo +
                   ", a new store begins");
        // Tried only once more; a second NotAStore is reported below like any other failure.
        o = TryOpen(path, db, loaded, why);
    }
    if (o != Outcome::Ok) {
        Log::Error("prefs: cannot open " + path + " (" + why + "); preferences are kept in memory only");
        return nullptr;
    }
    // The store owns the handle from here, so giving up after a failed Prepare closes it through
    // the destructor.
    std::unique_ptr<PrefsDatabase> store(new PrefsDatabase(db, path));
    if (!store->Prepare()) {
        Log::Error("prefs: cannot prepare " + path + " (" + sqlite3_errmsg(db) +
                   "); preferences are kept in memory only");
        return nullptr;
    }
    return store;
}

PrefsDatabase::PrefsDatabase(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

// Statements go first, because sqlite3_close refuses while one is still alive. Those never
// prepared are null and are ignored.
PrefsDatabase::~PrefsDatabase() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    sqlite3_finalize(eraseAll_);
    sqlite3_close(db_);
}

bool PrefsDatabase::Prepare() {
    return sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &erase_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "DELETE FROM prefs", -1, &eraseAll_, nullptr) == SQLITE_OK;
}

bool PrefsDatabase::Commit(bool deleteAll, const PrefChanges& changes) {
    // IMMEDIATE takes the write lock up front, so a busy database fails here, before any entry has
    // been changed.
    bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok && deleteAll) ok = Step(eraseAll_);
    for (auto it = changes.begin(); ok && it != changes.end(); ++it) {
        const std::string& key = it->first;
        if (!it->second) {
            // SQLITE_STATIC lends the bytes without a copy; the key lives in changes, which
            // outlasts the Step.
            sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            ok = Step(erase_);
            continue;
        }
        const PrefValue& v = *it->second;
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        // The variant index is the stored type: 0 int32_t, 1 float, 2 string. Reordering PrefValue
        // would change the meaning of rows already on disk.
        sqlite3_bind_int(upsert_, 2, static_cast<int>(v.index()));
        if (const int32_t* i = std::get_if<int32_t>(&v)) {
            sqlite3_bind_int(upsert_, 3, *i);
        } else if (const float* f = std::get_if<float>(&v)) {
            if (std::isnan(*f))
                sqlite3_bind_null(upsert_, 3);
            else
                sqlite3_bind_double(upsert_, 3, *f);
        } else {
            const std::string& s = std::get<std::string>(v);
            sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        ok = Step(upsert_);
    }
    if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) return true;
    // Copied before the rollback, which would replace the message.
    std::string why = sqlite3_errmsg(db_);
    // A failed BEGIN opens no transaction, and some errors make SQLite roll back by itself, so
    // this asks first.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    Log::Error("prefs: cannot save to " + path_ + " (" + why + "); the values are kept and saved again next time");
    return false;
}

} // namespace engine
