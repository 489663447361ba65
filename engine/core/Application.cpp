/*
 * Answers the data-folder and version queries and keeps the list of quit callbacks, which run in
 * the order they were added.
 */
#include "engine/core/Application.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#include <vector>

namespace engine {
namespace {
std::vector<std::function<void()>>& Handlers() {
    static std::vector<std::function<void()>> handlers;
    return handlers;
}
} // namespace

std::string Application::persistentDataPath() { return Paths::DataDir(); }
std::string Application::streamingAssetsPath() { return Paths::StreamingAssetsDir(); }
std::string Application::version() { return Settings::GetString("version", "1.0"); }

void Application::AddQuitHandler(std::function<void()> handler) { Handlers().push_back(std::move(handler)); }

void Application::RunQuitHandlers() {
    // By index: a handler may add another (an area created during quit).
    for (size_t i = 0; i < Handlers().size(); ++i) {
        // The copy keeps the callable alive while it runs: a handler that calls AddQuitHandler can
        // make the vector reallocate and destroy the element in place.
        auto h = Handlers()[i];
        try {
            h();
        } catch (const std::exception& e) {
            Log::Exception(std::string("quit handler: ") + e.what());
        }
    }
}

} // namespace engine
