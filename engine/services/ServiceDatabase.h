#pragma once

#include <memory>
#include <string>

struct sqlite3;

namespace engine {

// One SQLite file of a local service (analytics, notifications) in the data folder. The header marks the
// file as the service's (application id and schema version), so another program's database is never
// written to: a file that is not the service's, or is damaged, is logged and moved aside under a
// timestamped name, and a new file is begun in its place.
class ServiceDatabase {
public:
    struct Schema {
        const char* service; // for log lines: "analytics"
        int applicationId;   // PRAGMA application_id
        int version;         // PRAGMA user_version
        const char* create;  // statements that create the tables
    };

    // Gives none (with a logged error) when no database can be opened at path.
    static std::unique_ptr<ServiceDatabase> Open(const std::string& path, const Schema& schema);
    ~ServiceDatabase();
    ServiceDatabase(const ServiceDatabase&) = delete;
    ServiceDatabase& operator=(const ServiceDatabase&) = delete;

    sqlite3* handle() const { return db_; }
    const std::string& path() const { return path_; }
    // Logs "<service>: <what>: <sqlite's message>" as an error.
    void LogError(const std::string& what) const;

    // The file for fileName in the data folder; a test run (RUNNER_TEST) with no data folder configured
    // gets a database in memory, never one in the user's home.
    static std::string DefaultPath(const std::string& fileName);

private:
    ServiceDatabase(sqlite3* db, std::string path, const char* service);
    sqlite3* db_;
    std::string path_;
    const char* service_;
};

// The open database of one service, reopened when the data folder changes (tests switch folders).
class ServiceDatabaseSlot {
public:
    ServiceDatabaseSlot(std::string fileName, ServiceDatabase::Schema schema)
        : fileName_(std::move(fileName)), schema_(schema) {}

    // The database for the current data folder, or none when it cannot be opened (logged once per path).
    ServiceDatabase* Use();
    void Close();

private:
    std::string fileName_;
    ServiceDatabase::Schema schema_;
    std::unique_ptr<ServiceDatabase> db_;
    std::string openPath_;
    std::string failedPath_;
};

} // namespace engine
