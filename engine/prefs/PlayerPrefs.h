#pragma once

#include <string>
#include <string_view>

namespace engine {

// The persistent key-value preference store. Reads and writes go to memory at once; Save commits every
// change since the last commit to the store file in one transaction, so a crash loses at most what was set
// after the last Save and never damages the file. Values keep their type: reading a key stored with
// another type gives the default. Main thread use; calls are serialised all the same.
//
// The file is "prefs.db" in the user's data folder (Paths::DataDir()), opened on first use. A test run
// (RUNNER_TEST set) with no data folder configured keeps its store in memory, never in the user's home.
class PlayerPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Commits now. On failure (file busy, disk full, no file) the error is logged, the changes stay pending
    // and the next Save tries them again; gives whether everything set so far is on disk.
    static bool Save();
    // Commits what is pending, if anything; the engine's quit path calls it, and so does an exit handler.
    static void Flush();
    static bool HasUnsavedChanges();

    // Switches to the store in folder (created when missing), after flushing the current one.
    static void Open(const std::string& folder);
    // Flushes and closes; the next use opens the default store again.
    static void Close();
    // The store file in use; empty when none is open.
    static std::string FilePath();

    static constexpr const char* kFileName = "prefs.db";
};

} // namespace engine
