// The connection report: pinned by tests, "connected" under test otherwise, so no test depends on the
// machine's interfaces.
#include "engine/web/NetworkReachability.h"

#include <gtest/gtest.h>

using engine::NetworkReachability;

TEST(NetworkReachability, APinnedAnswerHoldsUntilReleased) {
    NetworkReachability::Override(false);
    EXPECT_FALSE(NetworkReachability::IsReachable());
    NetworkReachability::Override(true);
    EXPECT_TRUE(NetworkReachability::IsReachable());
    NetworkReachability::Override(std::nullopt);
    EXPECT_TRUE(NetworkReachability::IsReachable()) << "under test the machine is taken as connected";
}
