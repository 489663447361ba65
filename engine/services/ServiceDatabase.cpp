/*
 * Opens a service's SQLite file, first checking that it is intact and carries the service's
 * application id and schema version. TryOpen makes the connection and Prepare judges or fills the
 * file; Open uses their outcome to decide between handing out the database, moving the file aside
 * and trying once more, or giving up. ServiceDatabaseSlot sits on top, holding one open database
 * and following the data folder as it changes.
 */
#include "engine/services/ServiceDatabase.h"

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace engine {
namespace {

// Reads the first column of the first row. No row counts as success with 0, and false means SQLite
// reported an error.
bool QueryInt(sqlite3* db, const char* sql, long long& out) {
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK;
    if (ok) {
        int rc = sqlite3_step(stmt);
        ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
        out = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
    }
    sqlite3_finalize(stmt);
    return ok;
}

// NotOurs lets Open move the file away, while Failed leaves it where it is. A passing trouble such
// as a lock must therefore end as Failed, or a good database would be set aside.
enum class Outcome { Ok, NotOurs, Failed };

// The integrity check comes first, so the header values and the table count are only relied on in
// a file that passed it. On any outcome but Ok, why holds the text for the log.
Outcome Prepare(sqlite3* db, const ServiceDatabase::Schema& schema, std::string& why) {
    long long appId = 0, version = 0, objects = 0;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    std::string result = rc == SQLITE_ROW && sqlite3_column_text(stmt, 0)
                             ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                             : "";
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW || result != "ok") {
        why = rc == SQLITE_ROW ? "damaged: " + result : sqlite3_errmsg(db);
        // Extended codes carry the primary code in their low byte: 267 (a form of SQLITE_CORRUPT)
        // & 0xff is 11, SQLITE_CORRUPT itself.
        int primary = rc & 0xff;
        return rc == SQLITE_ROW || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Outcome::NotOurs
                                                                                         : Outcome::Failed;
    }
    if (!QueryInt(db, "PRAGMA application_id", appId) || !QueryInt(db, "PRAGMA user_version", version) ||
        !QueryInt(db, "SELECT count(*) FROM sqlite_master", objects)) {
        why = sqlite3_errmsg(db);
        return Outcome::Failed;
    }
    // No id and no objects is what a newly created file looks like. An id of 0 with tables present
    // belongs to someone else and falls through to the id check.
    if (appId == 0 && objects == 0) {
        // One transaction covers the marks and the tables, so a failure midway leaves no half-made
        // file. COMMIT is appended directly, so schema.create must end with a semicolon.
        std::string sql = "BEGIN;PRAGMA application_id = " + std::to_string(schema.applicationId) +
                          ";PRAGMA user_version = " + std::to_string(schema.version) + ";" + schema.create + "COMMIT;";
        char* err = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            why = err ? err : "cannot create the tables";
            sqlite3_free(err);
            // Some errors make SQLite roll back by itself; autocommit is off only while the
            // transaction is still open.
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return Outcome::Failed;
        }
        return Outcome::Ok;
    }
    if (appId != schema.applicationId) {
        why = "another kind of database";
        return Outcome::NotOurs;
    }
    if (version != schema.version) {
        why = "schema version " + std::to_string(version) + " is not one this build reads";
        return Outcome::NotOurs;
    }
    return Outcome::Ok;
}

// Leaves db set only for Ok; the caller then owns the connection.
Outcome TryOpen(const std::string& path, const ServiceDatabase::Schema& schema, sqlite3*& db, std::string& why) {
    db = nullptr;
    // NOMUTEX leaves out the connection's own lock, so two threads must not use it at the same
    // time.
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Outcome o = Outcome::Failed;
    if (rc != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    } else {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 2000);
        o = Prepare(db, schema, why);
    }
    if (o != Outcome::Ok) {
        // A failed open can still hand back a handle that has to be closed, and closing null does
        // nothing. The close also releases the file before Open moves it.
        sqlite3_close(db);
        db = nullptr;
    }
    return o;
}

} // namespace

// The service name is kept as a pointer, so its text must outlive this object.
ServiceDatabase::ServiceDatabase(sqlite3* db, std::string path, const char* service)
    : db_(db), path_(std::move(path)), service_(service) {}

ServiceDatabase::~ServiceDatabase() { sqlite3_close(db_); }

void ServiceDatabase::LogError(const std::string& what) const {
    Log::Error(std::string(service_) + ": " + what + ": " + sqlite3_errmsg(db_));
}

std::unique_ptr<ServiceDatabase> ServiceDatabase::Open(const std::string& path, const Schema& schema) {
    sqlite3* db = nullptr;
    std::string why;
    Outcome o = TryOpen(path, schema, db, why);
    if (o == Outcome::NotOurs && path != ":memory:") {
        std::string movedTo;
        if (!DataFile::MoveAside(path, movedTo)) {
            Log::Error(std::string(schema.service) + ": " + path + " does not hold the " + schema.service + " store (" +
                       why + ") and cannot be moved aside; nothing is recorded");
            return nullptr;
        }
        Log::Error(std::string(schema.service) + ": " + path + " does not hold the " + schema.service + " store (" +
                   why + "); kept as " + movedTo + " and a new one begun");
        // With the old file out of the way this attempt creates a new one. It is the last: a
        // second NotOurs ends in the error below.
        o = TryOpen(path, schema, db, why);
    }
    if (o != Outcome::Ok) {
        Log::Error(std::string(schema.service) + ": cannot open " + path + ": " + why);
        return nullptr;
    }
    return std::unique_ptr<ServiceDatabase>(new ServiceDatabase(db, path, schema.service));
}

std::string ServiceDatabase::DefaultPath(const std::string& fileName) {
    bool configured = std::getenv("RUNNER_DATA_DIR") || Settings::Has("data_dir");
    if (std::getenv("RUNNER_TEST") && !configured) return ":memory:";
    return Paths::Join(Paths::DataDir(), fileName);
}

// The path is worked out again on every call. The pointer belongs to the slot and dies at Close or
// at a call made after the folder changed, so callers should fetch it anew and not keep it.
ServiceDatabase* ServiceDatabaseSlot::Use() {
    std::string path = ServiceDatabase::DefaultPath(fileName_);
    if (db_ && path == openPath_) return db_.get();
    db_.reset();
    openPath_.clear();
    // A path that failed is not tried again until Close, or until another path has been opened.
    if (path == failedPath_) return nullptr;
    db_ = ServiceDatabase::Open(path, schema_);
    if (!db_) {
        failedPath_ = path;
        return nullptr;
    }
    failedPath_.clear();
    openPath_ = path;
    return db_.get();
}

void ServiceDatabaseSlot::Close() {
    db_.reset();
    openPath_.clear();
    failedPath_.clear();
}

} // namespace engine
