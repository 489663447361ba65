/*
 * Answers reads from an in-memory map and records every set or delete in a second map of changes
 * waiting for the file. A commit hands the waiting changes to PrefsDatabase and forgets them only
 * once it succeeds. Everything lives in one state object behind one mutex, and the helpers ending
 * in Locked expect the caller to hold it. The default store opens on the first read or write
 * unless Open chose a folder before; closing commits first and then empties the state.
 */
#include "engine/prefs/PlayerPrefs.h"

#include "engine/core/Application.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/prefs/PrefsDatabase.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    bool opened = false;
    std::unique_ptr<PrefsDatabase> db;
    std::string path;
    // What reads see: the loaded entries with the pending changes already applied.
    PrefMap values;
    // Holds the latest change per key, so setting a key twice commits only the second value.
    PrefChanges pending;
    // Takes effect before pending: the commit empties the table first, then writes what was set
    // after DeleteAll.
    bool pendingDeleteAll = false;
    // Stays set across Close and Open, so a later store registers no second pair of handlers.
    bool exitHandlerSet = false;
    bool exiting = false;
};

// Never destroyed, so an exit handler or a late static destructor still finds it.
State& S() {
    static State* state = new State;
    return *state;
}

bool Dirty(const State& s) { return s.pendingDeleteAll || !s.pending.empty(); }

bool CommitLocked(State& s) {
    // Nothing to write counts as success, even when no store is open.
    if (!Dirty(s)) return true;
    if (!s.db) {
        Log::Error("prefs: no store file is open; the values are kept in memory only");
        return false;
    }
    if (!s.db->Commit(s.pendingDeleteAll, s.pending)) return false;
    // Reached only after a successful commit; a failed one keeps both fields for the next attempt.
    s.pending.clear();
    s.pendingDeleteAll = false;
    return true;
}

void CloseLocked(State& s) {
    // The flag counts as one in the sum below: a pending DeleteAll followed by three sets reports
    // 4.
    if (!CommitLocked(s))
        Log::Error("prefs: the store closes with " + std::to_string(s.pending.size() + s.pendingDeleteAll) +
                   " unsaved change(s); they are lost");
    s.db.reset();
    s.values.clear();
    s.pending.clear();
    s.pendingDeleteAll = false;
    s.path.clear();
    s.opened = false;
}

void AtExit() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    CloseLocked(s);
    // From here Use no longer opens the default store; an explicit Open lifts this again.
    s.exiting = true;
}

void OpenLocked(State& s, const std::string& path) {
    // Set even if the open below gives no database, so later calls work in memory instead of
    // retrying the file each time.
    s.opened = true;
    s.path = path;
    s.db = PrefsDatabase::Open(path, s.values);
    if (!s.exitHandlerSet) {
        s.exitHandlerSet = true;
        // A clean quit of the engine saves what is pending; the exit handler covers a plain return from main.
        Application::AddQuitHandler([] { PlayerPrefs::Flush(); });
        std::atexit(AtExit);
    }
}

std::string DefaultPath() {
    bool configured = std::getenv("RUNNER_DATA_DIR") || Settings::Has("data_dir");
    if (std::getenv("RUNNER_TEST") && !configured) {
        Log::Info("prefs: test run without a data folder; the store lives in memory");
        return ":memory:";
    }
    return Paths::Join(Paths::DataDir(), PlayerPrefs::kFileName);
}

// Opens the default store on first use; after the exit handler has run, values stay in memory.
State& Use() {
    // The caller must already hold the mutex; it is not recursive, so locking again here would
    // deadlock.
    State& s = S();
    if (!s.opened && !s.exiting) OpenLocked(s, DefaultPath());
    return s;
}

template <class T> T Read(std::string_view key, T defaultValue) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    Use();
    // The map's std::less<> comparator lets the string_view be looked up without building a
    // string.
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : defaultValue;
}

void Write(std::string_view key, PrefValue value) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    Use();
    std::string k(key);
    // Copies both, because the next line moves them into pending.
    s.values.insert_or_assign(k, value);
    s.pending.insert_or_assign(std::move(k), std::move(value));
}

} // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Read<int32_t>(key, defaultValue); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Read<float>(key, defaultValue); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Read<std::string>(key, std::string(defaultValue));
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Write(key, static_cast<int32_t>(value)); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Write(key, value); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Write(key, std::string(value)); }

bool PlayerPrefs::HasKey(std::string_view key) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    Use();
    return s.values.find(key) != s.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    Use();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    // The empty optional marks a deletion and replaces any value set for the key since the last
    // commit.
    s.pending.insert_or_assign(std::string(key), std::nullopt);
}

void PlayerPrefs::DeleteAll() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    Use();
    s.values.clear();
    s.pending.clear();
    s.pendingDeleteAll = true;
}

bool PlayerPrefs::Save() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    Use();
    return CommitLocked(s);
}

void PlayerPrefs::Flush() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Unlike Save, this does not open the default store, so quitting without having used
    // preferences creates no file.
    if (s.opened) CommitLocked(s);
}

bool PlayerPrefs::HasUnsavedChanges() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return Dirty(s);
}

void PlayerPrefs::Open(const std::string& folder) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Must come before the new store loads: closing writes pending to the old file and clears
    // values.
    if (s.opened) CloseLocked(s);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) Log::Error("prefs: cannot create the folder " + folder + ": " + ec.message());
    s.exiting = false;
    OpenLocked(s, Paths::Join(folder, kFileName));
}

void PlayerPrefs::Close() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.opened) CloseLocked(s);
}

std::string PlayerPrefs::FilePath() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.db ? s.db->Path() : std::string();
}

} // namespace engine
