#pragma once

#include <optional>

namespace engine {

// Whether this machine has a network connection, the way a phone reports it: some interface other than the
// loopback is up, running and has an address. Nothing is sent; a reachable host is the probes' question.
// Under test (RUNNER_TEST) the answer is "connected" unless a test pins it, so no test depends on the
// machine it runs on.
class NetworkReachability {
public:
    static bool IsReachable();
    // Pins the answer (tests); none gives the machine's own answer back.
    static void Override(std::optional<bool> reachable);
};

} // namespace engine
