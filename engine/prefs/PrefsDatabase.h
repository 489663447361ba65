#pragma once

#include "engine/prefs/PrefValue.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

using PrefMap = std::map<std::string, PrefValue, std::less<>>;
// A pending change per key: a value to write, or none to delete.
using PrefChanges = std::map<std::string, std::optional<PrefValue>, std::less<>>;

// The preference file: one SQLite database in WAL mode with a single table of typed entries.
// Every commit is one transaction, so a crash leaves the file as of the last commit.
class PrefsDatabase {
public:
    // Opens the store at path, creating it when there is none. A file that is not a store (garbage, another
    // database, a schema this build cannot read, a damaged file) is logged, moved aside under a timestamped
    // name and a new store begun in its place. Gives none when no store can be opened there at all.
    // ":memory:" opens a store that lives only as long as the process.
    static std::unique_ptr<PrefsDatabase> Open(const std::string& path, PrefMap& loaded);
    ~PrefsDatabase();

    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    // Writes the changes in one transaction, after removing every entry when deleteAll is set. On any
    // failure (busy, locked, disk full) the transaction is rolled back, the error logged and false given.
    bool Commit(bool deleteAll, const PrefChanges& changes);

    const std::string& Path() const { return path_; }

private:
    PrefsDatabase(sqlite3* db, std::string path);
    bool Prepare();

    sqlite3* db_ = nullptr;
    std::string path_;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
};

} // namespace engine
