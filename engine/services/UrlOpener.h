#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Opens a web address in the system's browser: only http and https addresses of a sane form, handed as the
// only argument to one fixed program (the setting "open_url.program", /usr/bin/xdg-open by default), never
// through a shell. Anything else is refused and logged.
class UrlOpener {
public:
    // Starts the program for a checked address; false (and a logged error) for a refused one or when the
    // program cannot be started.
    static bool Open(std::string_view url);
    // An http(s) address without spaces, control characters or quotes, with a host, at most 2048 bytes.
    static bool IsAllowed(std::string_view url);

    // Tests replace the program: the launcher gets the program and the address and says whether it started.
    // Under test (RUNNER_TEST) with no launcher set nothing is started.
    using Launcher = std::function<bool(const std::string& program, const std::string& url)>;
    static void SetLauncher(Launcher launcher);
};

} // namespace engine
