#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// The share sheet of the desktop: one picture file with a text shown as the sheet's title. Each request
// is recorded (file and title), and the picture is handed to a viewer (the setting "share.viewer",
// /usr/bin/xdg-open by default) as its only argument, never through a shell; the title is not passed on.
class ShareSheet {
public:
    struct Request {
        std::string file;
        std::string title;
    };

    // False (and a logged error) for a file that is not an absolute path to an existing picture, or when
    // the viewer cannot be started; the request is recorded only when it was accepted.
    static bool Share(const std::string& file, const std::string& title);
    // What was shared this run, oldest first.
    static const std::vector<Request>& requests();
    static void ClearRequests();

    // Tests replace the viewer: the launcher gets the program and the file and says whether it started.
    // Under test (RUNNER_TEST) with no launcher set nothing is started.
    using Launcher = std::function<bool(const std::string& program, const std::string& file)>;
    static void SetLauncher(Launcher launcher);
};

} // namespace engine
