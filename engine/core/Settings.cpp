/*
 * Merges two JSON files into one process-wide object and answers typed lookups from it. The first
 * lookup or write loads it; later getters go through Find and give the fallback when the key is
 * absent or holds another type. Setters change this object in memory and leave the files alone, so
 * Reload discards what they wrote. Path lookups share the same environment helper, and loading
 * needs ContentDir to find the first file. Nothing here locks, so callers on several threads must
 * take turns.
 */
#include "engine/core/Settings.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

using json = nlohmann::json;

// A variable set to the empty string counts as unset.
std::string EnvOr(const char* name, std::string fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

// Later files win key by key at the top level only: {"a":{"x":1}} followed by {"a":{"y":2}} leaves
// a as {"y":2}. A file that cannot be opened is skipped silently.
void MergeFile(json& into, const std::string& path) {
    std::ifstream in(path);
    if (!in) return;
    // With exceptions off, bad JSON comes back as a discarded value instead of throwing.
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("settings: " + path + " is not a JSON object; ignored");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) into[it.key()] = it.value();
}

json LoadAll() {
    json all = json::object();
    MergeFile(all, Paths::Join(Paths::ContentDir(), "settings.json"));
    std::string user = EnvOr("RUNNER_SETTINGS", "");
    if (user.empty()) {
        std::string home = EnvOr("HOME", "");
        std::string config = EnvOr("XDG_CONFIG_HOME", home.empty() ? "" : home + "/.config");
        if (!config.empty()) user = config + "/runner/settings.json";
    }
    if (!user.empty()) MergeFile(all, user);
    return all;
}

// Loaded on first use, so environment changes made after that count only from the next Reload.
json& Values() {
    static json values = LoadAll();
    return values;
}

// The pointer leads into the shared object; use it before the key is removed or the settings are
// reloaded.
const json* Find(std::string_view key) {
    const json& v = Values();
    auto it = v.find(std::string(key));
    return it == v.end() ? nullptr : &*it;
}

} // namespace

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
    const json* v = Find(key);
    return v && v->is_string() ? v->get<std::string>() : std::string(fallback);
}

// A value written as 3.0 is not an integer and gives the fallback, while GetDouble accepts both 3
// and 3.0.
int Settings::GetInt(std::string_view key, int fallback) {
    const json* v = Find(key);
    return v && v->is_number_integer() ? v->get<int>() : fallback;
}

double Settings::GetDouble(std::string_view key, double fallback) {
    const json* v = Find(key);
    return v && v->is_number() ? v->get<double>() : fallback;
}

bool Settings::GetBool(std::string_view key, bool fallback) {
    const json* v = Find(key);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

bool Settings::Has(std::string_view key) { return Find(key) != nullptr; }

void Settings::Set(std::string_view key, std::string_view value) { Values()[std::string(key)] = std::string(value); }
void Settings::Set(std::string_view key, int value) { Values()[std::string(key)] = value; }
void Settings::Set(std::string_view key, double value) { Values()[std::string(key)] = value; }
void Settings::SetBool(std::string_view key, bool value) { Values()[std::string(key)] = value; }
void Settings::Remove(std::string_view key) { Values().erase(std::string(key)); }
void Settings::Reload() { Values() = LoadAll(); }

std::string Paths::ContentDir() {
    std::string env = EnvOr("RUNNER_CONTENT_DIR", "");
    if (!env.empty()) return env;
#ifdef RUNNER_CONTENT_DIR
    return RUNNER_CONTENT_DIR;
#else
    return "content";
#endif
}

std::string Paths::DataDir() {
    std::string dir = EnvOr("RUNNER_DATA_DIR", "");
    if (dir.empty()) dir = Settings::GetString("data_dir");
    if (dir.empty()) {
        std::string home = EnvOr("HOME", "/tmp");
        dir = EnvOr("XDG_DATA_HOME", home + "/.local/share") + "/runner";
    }
    std::error_code ec;
    // Existing folders are no error; after a failure the path is still returned, and later writes
    // there may fail.
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::Error("paths: cannot create the data folder " + dir + ": " + ec.message());
    return dir;
}

std::string Paths::StreamingAssetsDir() { return Join(ContentDir(), "StreamingAssets"); }

std::string Paths::Join(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    std::string out(a);
    if (out.back() != '/') out += '/';
    out += b;
    return out;
}

} // namespace engine
