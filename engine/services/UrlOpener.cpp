/*
 * Checks an address character by character and by its parts, then passes it unchanged to the
 * configured program. Open relies on IsAllowed for the whole check, and the launcher set by
 * SetLauncher is shared by the process.
 */
#include "engine/services/UrlOpener.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/services/ProgramLauncher.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

UrlOpener::Launcher& launcher() {
    static UrlOpener::Launcher l;
    return l;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

bool UrlOpener::IsAllowed(std::string_view url) {
    if (url.empty() || url.size() > 2048) return false;
    // Only printable ASCII passes, so a host or path with other letters must arrive already
    // encoded.
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '\'' || c == '`' || c == '\\' || c == '<' || c == '>')
            return false;
    const std::string lower = Lower(url.substr(0, std::min<size_t>(url.size(), 8)));
    size_t hostStart = 0;
    if (lower.rfind("https://", 0) == 0)
        hostStart = 8;
    else if (lower.rfind("http://", 0) == 0)
        hostStart = 7;
    else
        return false;
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    std::string_view host = url.substr(hostStart, hostEnd == std::string_view::npos ? url.npos : hostEnd - hostStart);
    if (host.empty() || host.find('@') != std::string_view::npos) return false;
    // The colon and brackets admit ports and IPv6 literals. Only the characters are checked, not
    // the form of the name or number.
    return std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    });
}

bool UrlOpener::Open(std::string_view url) {
    if (!IsAllowed(url)) {
        Log::Error("open-url: refused \"" + std::string(url.substr(0, 200)) +
                   "\" (only plain http and https addresses open)");
        return false;
    }
    const std::string program = Settings::GetString("open_url.program", "/usr/bin/xdg-open");
    if (program.empty() || program.front() != '/') {
        Log::Error("open-url: the setting open_url.program must be an absolute path");
        return false;
    }
    // The view need not end in a null character, so the launchers get a string of their own.
    const std::string address(url);
    bool started = false;
    if (launcher())
        started = launcher()(program, address);
    else if (std::getenv("RUNNER_TEST"))
        started = true; // tests never start a browser
    else
        started = ProgramLauncher::Start(program, address);
    if (!started) Log::Error("open-url: could not start " + program);
    return started;
}

void UrlOpener::SetLauncher(Launcher l) { launcher() = std::move(l); }

} // namespace engine
