/*
 * Spawns a program directly by path and keeps its pid in a process-wide list. Each start that
 * passes the path check first goes through that list and drops the children that have ended, so a
 * finished child is collected at a later launch, not when it exits.
 */
#include "engine/services/ProgramLauncher.h"

#include <algorithm>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace engine {

namespace {

std::vector<pid_t>& children() {
    static std::vector<pid_t> c;
    return c;
}

// The programs started here exit on their own; collect those that did.
void ReapChildren() {
    auto& c = children();
    // With WNOHANG, waitpid gives 0 while the child still runs; its pid (just collected) or -1
    // (nothing to wait for) takes the entry out.
    c.erase(std::remove_if(c.begin(), c.end(), [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; }), c.end());
}

} // namespace

bool ProgramLauncher::Start(const std::string& program, const std::string& argument) {
    if (program.empty() || program.front() != '/') return false;
    ReapChildren();
    // argv takes pointers to writable chars, so both strings are copied first.
    std::string arg0 = program, arg1 = argument;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    children().push_back(pid);
    return true;
}

} // namespace engine
