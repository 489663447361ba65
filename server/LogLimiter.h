#pragma once

#include <string>
#include <string_view>

namespace server {

// Peer texts (names, versions, reasons quoted from a message) as they may appear in a log line: control
// characters, C1 controls included, become \xNN escapes, so a name cannot forge or break lines.
std::string Printable(std::string_view text);

// A budget of log lines: a burst, then a steady rate. Lines past it are counted, and the next line let
// through says how many were left out. One per peer keeps a noisy client from filling the log.
class LogLimiter {
public:
    LogLimiter(double linesPerSecond, double burst) : rate_(linesPerSecond), burst_(burst), tokens_(burst) {}

    // True when a line may be written now; suppressed() then tells how many went unwritten before it.
    bool Allow(double now);
    int TakeSuppressed();

private:
    double rate_;
    double burst_;
    double tokens_;
    double at_ = 0;
    int suppressed_ = 0;
};

} // namespace server
