#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Process-wide settings: the shipped defaults in content/settings.json, then the user's file
// (RUNNER_SETTINGS, else $XDG_CONFIG_HOME/runner/settings.json), then values set at run time.
// Keys are flat names such as "data_dir" or "net.server"; a missing or ill-typed key gives the default.
class Settings {
public:
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static int GetInt(std::string_view key, int fallback = 0);
    static double GetDouble(std::string_view key, double fallback = 0.0);
    static bool GetBool(std::string_view key, bool fallback = false);
    static bool Has(std::string_view key);

    static void Set(std::string_view key, std::string_view value);
    static void Set(std::string_view key, int value);
    static void Set(std::string_view key, double value);
    static void SetBool(std::string_view key, bool value);
    static void Remove(std::string_view key);

    // Reads the files again, dropping run-time values (tests use it to start clean).
    static void Reload();
};

// Where the game reads and writes files.
class Paths {
public:
    // Packaged data: RUNNER_CONTENT_DIR from the environment, else the setting "content_dir",
    // else the source tree's content/ folder.
    static std::string ContentDir();
    // The user's data folder (preferences, analytics, "screen.png"): RUNNER_DATA_DIR, else the setting
    // "data_dir", else $XDG_DATA_HOME/runner (~/.local/share/runner). Created on first use.
    static std::string DataDir();
    static std::string StreamingAssetsDir();
    static std::string Join(std::string_view a, std::string_view b);
};

} // namespace engine
