// HTTP GETs against the room server's HTTP side on loopback: body, status, headers, several at once, a
// timeout, a refused port, and addresses that are not fetched at all.

#include "engine/core/Log.h"
#include "engine/web/WebRequest.h"
#include "server/RoomServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace engine;

namespace {

// Each test gets its own room server on loopback and sends its requests to base_. Get only starts
// a request; WaitDone then drives Web::Poll until every handle reports done. The running requests
// belong to the Web layer, not to the fixture, so TearDown has to clear them before the next test.
class WebTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        Log::SetEcho(false);
        server::RoomServerConfig config;
        config.bindHost = "127.0.0.1";
        // Port 0 lets the system pick a free port, so the real number is known only after Start;
        // base_ is therefore built last, from HttpPort().
        config.port = 0;
        config.httpHost = "127.0.0.1";
        config.httpPort = 0;
        // The probe test compares the served page and its Location header with these two literals,
        // so change them together.
        config.probeMarker = "runner-probe-ok";
        config.probeLocation = "https://example.test/ru/";
        server_ = std::make_unique<server::RoomServer>(config);
        ASSERT_TRUE(server_->Start());
        base_ = "http://127.0.0.1:" + std::to_string(server_->HttpPort());
    }
    void TearDown() override {
        // Abort while the server still exists; a leftover request would upset the exact
        // RunningCount values other tests expect.
        Web::AbortAll();
        server_.reset();
        Log::SetEcho(true);
    }

    // Polls as the frame loop would, waiting on network activity in between; bounded.
    static bool WaitDone(const std::vector<std::shared_ptr<WebRequest>>& requests, double seconds = 10) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        auto allDone = [&] {
            for (const auto& r : requests)
                if (!r->isDone()) return false;
            return true;
        };
        // Completion is checked before the deadline, so requests that finish in the last poll
        // still count, and an empty list succeeds at once.
        while (!allDone()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Web::Poll();
            Web::WaitForActivity(20);
        }
        return true;
    }

    std::unique_ptr<server::RoomServer> server_;
    std::string base_;
};

// A loopback TCP port that accepts connections into its backlog and never answers.
struct SilentPort {
    int fd = -1;
    // Stays 0 when any setup call fails; the timeout test asserts on that before using the port.
    int port = 0;
    SilentPort() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // The zeroed sin_port makes bind choose a free port, and getsockname writes the choice
        // back into addr. After listen the kernel completes connections by itself, so a client
        // connects although accept is never called.
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd, 4) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port = ntohs(addr.sin_port);
    }
    ~SilentPort() {
        if (fd >= 0) close(fd);
    }
};

} // namespace

TEST_F(WebTest, ProbePageGivesBodyStatusAndHeadersByAnyCase) {
    auto probe = WebRequest::Get(base_ + "/probe.html");
    EXPECT_FALSE(probe->isDone()) << "nothing is fetched inside the call";
    ASSERT_TRUE(WaitDone({probe}));
    EXPECT_EQ(probe->status(), 200);
    EXPECT_EQ(probe->error(), "");
    // The whole marker must lie within the first 80 characters; the next check shows that the body
    // goes on beyond them.
    EXPECT_NE(probe->text().substr(0, 80).find("runner-probe-ok"), std::string::npos);
    EXPECT_GT(probe->text().size(), 80u);
    EXPECT_EQ(probe->GetResponseHeader("LOCATION"), "https://example.test/ru/");
    EXPECT_EQ(probe->GetResponseHeader("location"), "https://example.test/ru/");
    // Fatal on purpose: the next line dereferences the result.
    ASSERT_TRUE(probe->GetResponseHeader("Content-Type"));
    EXPECT_NE(probe->GetResponseHeader("CONTENT-TYPE")->find("text/html"), std::string::npos);
    EXPECT_FALSE(probe->GetResponseHeader("X-Missing"));
    EXPECT_EQ(Web::RunningCount(), 0u);
}

TEST_F(WebTest, SeveralRequestsRunAtOnce) {
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < 6; ++i) requests.push_back(WebRequest::Get(base_ + (i % 2 ? "/servertimeGP.php" : "/stats")));
    // Requests count as running as soon as Get returns, before any poll.
    EXPECT_EQ(Web::RunningCount(), 6u);
    ASSERT_TRUE(WaitDone(requests));
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i]->status(), 200) << i;
        EXPECT_FALSE(requests[i]->text().empty()) << i;
    }
    const long long now = static_cast<long long>(std::time(nullptr));
    // Odd indexes fetched the time page, so index 1 holds a number; stoll throws on other text,
    // which fails the test.
    const long long served = std::stoll(requests[1]->text());
    EXPECT_LE(std::llabs(served - now), 5) << "the server time is the Unix time in seconds";
}

TEST_F(WebTest, AnErrorStatusKeepsTheStatusAndGivesNoBody) {
    auto missing = WebRequest::Get(base_ + "/no-such-page");
    ASSERT_TRUE(WaitDone({missing}));
    EXPECT_EQ(missing->status(), 404);
    EXPECT_EQ(missing->error(), "HTTP 404");
    EXPECT_EQ(missing->text(), "");
}

TEST_F(WebTest, ASilentServerTimesOutAndARefusedPortFails) {
    SilentPort silent;
    ASSERT_GT(silent.port, 0);
    int refusedPort = 0;
    {
        SilentPort closed; // bound, then freed: nothing listens there any more
        refusedPort = closed.port;
    }
    const auto start = std::chrono::steady_clock::now();
    // The limit is in milliseconds: 300 here, against 5000 for the refused port.
    auto slow = WebRequest::Get("http://127.0.0.1:" + std::to_string(silent.port) + "/", 300);
    auto refused = WebRequest::Get("http://127.0.0.1:" + std::to_string(refusedPort) + "/", 5000);
    ASSERT_TRUE(WaitDone({slow, refused}));
    EXPECT_EQ(slow->error(), "timed out");
    EXPECT_EQ(slow->status(), 0);
    EXPECT_EQ(slow->text(), "");
    // Both requests are covered: 4 seconds is also below the refused one's 5000 ms limit, so the
    // refusal must have ended it early.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << "the timeout is the one given";
    EXPECT_FALSE(refused->error().empty());
    EXPECT_EQ(refused->status(), 0);
    EXPECT_EQ(refused->text(), "");
}

TEST_F(WebTest, OnlyHttpAndHttpsAddressesAreFetched) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://x/", "http://", "https:///path",
                            "127.0.0.1/probe.html", "http://host/a b", "javascript:alert(1)", ""}) {
        auto request = WebRequest::Get(url);
        // Rejection happens inside Get, so no poll is needed. The list covers other schemes, a
        // missing host, a missing scheme, a space and an empty string.
        EXPECT_TRUE(request->isDone()) << url;
        EXPECT_EQ(request->error(), "unsupported address") << url;
        EXPECT_EQ(request->text(), "") << url;
    }
    EXPECT_EQ(Web::RunningCount(), 0u);
    EXPECT_TRUE(Web::IsFetchable("HTTPS://Example.test/"));
}

TEST_F(WebTest, AbortEndsARequestAndDroppedHandlesStillFinish) {
    SilentPort silent;
    // The long timeout leaves Abort as the only thing that can end this request here, and it takes
    // effect without a poll.
    auto request = WebRequest::Get("http://127.0.0.1:" + std::to_string(silent.port) + "/", 60000);
    request->Abort();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "aborted");
    EXPECT_EQ(Web::RunningCount(), 0u);

    // The returned shared_ptr dies with this statement, leaving only a weak reference. With no
    // handle to pass to WaitDone, the loop below watches RunningCount instead.
    std::weak_ptr<WebRequest> dropped = WebRequest::Get(base_ + "/probe.html");
    EXPECT_EQ(Web::RunningCount(), 1u) << "the layer keeps it running";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Web::RunningCount() > 0 && std::chrono::steady_clock::now() < until) {
        Web::Poll();
        Web::WaitForActivity(20);
    }
    EXPECT_TRUE(dropped.expired()) << "and frees it once done";
}
