/*
 * Maps layer names to their place in one shared list. The list is loaded on first use from the
 * content folder, or falls back to built-in names, and each access goes through Get so that
 * loading comes first. Both ways of filling it make sure "Default" is present, because unknown
 * names resolve to it.
 */
#include "engine/render/SortingLayer.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

namespace engine {

namespace {
struct Table {
    std::vector<std::string> names;
    // Unknown names already logged; the transparent comparison allows lookup by string_view
    // without building a string.
    std::set<std::string, std::less<>> reported;
    bool loaded = false;
};

Table& Get() {
    static Table t;
    if (!t.loaded) {
        t.loaded = true;
        t.names = {"Background", "Default", "Foreground", "Effects", "UI"};
        std::string path = Paths::Join(Paths::ContentDir(), "SortingLayers.json");
        std::ifstream in(path);
        if (in) {
            // Exceptions are off, so broken JSON gives a value that is no array and ends in the
            // error below.
            auto j = nlohmann::json::parse(in, nullptr, false);
            std::vector<std::string> names;
            if (j.is_array())
                for (auto& e : j)
                    if (e.is_string()) names.push_back(e.get<std::string>());
            // One bad entry refuses the whole file: ["Back", 3] yields one name for two entries,
            // and the built-in list stays.
            if (names.empty() || (j.is_array() && names.size() != j.size()))
                Log::Error(path + ": expected an array of layer names");
            else
                t.names = std::move(names);
        }
        // ValueOf calls itself with "Default", so without this entry it would never return.
        // Appended last, it draws in front.
        if (std::find(t.names.begin(), t.names.end(), "Default") == t.names.end()) t.names.push_back("Default");
    }
    return t;
}
} // namespace

int SortingLayer::ValueOf(std::string_view name) {
    Table& t = Get();
    for (size_t i = 0; i < t.names.size(); ++i)
        if (t.names[i] == name) return static_cast<int>(i);
    if (!t.reported.count(name)) {
        t.reported.emplace(name);
        Log::Error("unknown sorting layer \"" + std::string(name) + "\"; drawn as \"Default\"");
    }
    return ValueOf("Default");
}

const std::vector<std::string>& SortingLayer::layers() { return Get().names; }

void SortingLayer::SetLayers(std::vector<std::string> names) {
    // Going through Get first gets the file load over with, so it cannot replace the new list
    // later. Values obtained before this call may no longer match.
    Table& t = Get();
    t.names = std::move(names);
    if (std::find(t.names.begin(), t.names.end(), "Default") == t.names.end()) t.names.push_back("Default");
    t.reported.clear();
}

} // namespace engine
