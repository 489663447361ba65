/*
 * Checks the file and the viewer setting, starts the viewer and then records the request. The
 * launcher and the record are process-wide, so they stay from one call to the next until replaced
 * or cleared.
 */
#include "engine/services/ShareSheet.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/services/ProgramLauncher.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

ShareSheet::Launcher& launcher() {
    static ShareSheet::Launcher l;
    return l;
}

std::vector<ShareSheet::Request>& recorded() {
    static std::vector<ShareSheet::Request> r;
    return r;
}

} // namespace

bool ShareSheet::Share(const std::string& file, const std::string& title) {
    std::error_code ec;
    const std::filesystem::path path(file);
    // The error code overload keeps a file system error from throwing; such a path just counts as
    // no regular file.
    if (file.empty() || !path.is_absolute() || !std::filesystem::is_regular_file(path, ec)) {
        Log::Error("share: no picture at \"" + file.substr(0, 300) + "\"");
        return false;
    }
    const std::string program = Settings::GetString("share.viewer", "/usr/bin/xdg-open");
    if (program.empty() || program.front() != '/') {
        Log::Error("share: the setting share.viewer must be an absolute path");
        return false;
    }
    bool started = false;
    // A set launcher wins even under RUNNER_TEST, so a test can see the call or make it fail.
    if (launcher())
        started = launcher()(program, file);
    else if (std::getenv("RUNNER_TEST"))
        started = true; // tests never start a viewer
    else
        started = ProgramLauncher::Start(program, file);
    if (!started) {
        Log::Error("share: could not start " + program);
        return false;
    }
    // Recorded only after a successful start; under RUNNER_TEST without a launcher the request is
    // recorded too.
    recorded().push_back({file, title});
    Log::Info("share: " + file + " \"" + title.substr(0, 300) + "\"");
    return true;
}

// This is the live list: a later Share or ClearRequests can invalidate references to its elements.
const std::vector<ShareSheet::Request>& ShareSheet::requests() { return recorded(); }
void ShareSheet::ClearRequests() { recorded().clear(); }
void ShareSheet::SetLauncher(Launcher l) { launcher() = std::move(l); }

} // namespace engine
