/*
 * Answers from the pinned value if there is one, then from the test environment, and only then by
 * looking through the system's network interfaces.
 */
#include "engine/web/NetworkReachability.h"

#include <cstdlib>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace engine {

namespace {

std::optional<bool>& Pinned() {
    static std::optional<bool> pinned;
    return pinned;
}

bool AnInterfaceIsUp() {
    ifaddrs* list = nullptr;
    // A failed query counts as not connected.
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (const ifaddrs* i = list; i && !up; i = i->ifa_next) {
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK)) continue;
        const bool running = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING);
        const int family = i->ifa_addr->sa_family;
        // An interface can be listed once per address family, so entries that are not IPv4 or IPv6
        // don't count.
        up = running && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return up;
}

} // namespace

bool NetworkReachability::IsReachable() {
    if (Pinned()) return *Pinned();
    if (std::getenv("RUNNER_TEST")) return true;
    return AnInterfaceIsUp();
}

void NetworkReachability::Override(std::optional<bool> reachable) { Pinned() = reachable; }

} // namespace engine
