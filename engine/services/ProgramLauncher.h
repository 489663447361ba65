#pragma once

#include <string>

namespace engine {

// Starts one fixed program with one argument, as an argument list (no shell ever sees the argument), and
// collects the children that have exited. Used by the services that hand something to the desktop.
class ProgramLauncher {
public:
    // False when the program is not an absolute path or could not be started.
    static bool Start(const std::string& program, const std::string& argument);
};

} // namespace engine
