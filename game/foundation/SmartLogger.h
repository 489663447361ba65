#pragma once

#include <exception>
#include <string_view>

// The game's one logging entry. Informational messages are deliberately not recorded;
// errors and exceptions go to the engine log.
class SmartLogger {
public:
    static void Log(std::string_view message);
    static void Log(const std::exception& exception);
    static void LogException(const std::exception& exception);
    static void LogError(std::string_view message);
};
