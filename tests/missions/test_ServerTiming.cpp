// The daily reward's clock against the room server's HTTP side on loopback and a port that never
// answers: the one callback slot, failures, answers that are not the script's, time-outs and re-basing.

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/web/WebRequest.h"
#include "game/missions/ServerTiming.h"
#include "server/RoomServer.h"
#include "tests/support/GameReset.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using engine::DateTime;
using engine::DeviceClock;

namespace {

constexpr DateTime kDevice = DateTime::FromUnixSeconds(1'714'521'600); // 2024-05-01 00:00 UTC

// A loopback port that takes connections into its backlog and never answers.
struct SilentPort {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    // Port 0 lets the system pick a free port, which getsockname reads back. If any of the calls
    // fails, port stays 0, and the test asserts that it is above 0 before using it.
    SilentPort() {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // Nothing calls accept, but the system completes connections to a listening socket by
        // itself. The client therefore connects and waits for an answer, which ends in a time-out
        // and not in a refused connection.
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && listen(fd, 4) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
    }
    ~SilentPort() { close(fd); }
};

// Runs a real room server on loopback beside a device clock the test controls. The server's
// answers come over real sockets while game time moves only by frames, so the tests wait through
// FramesUntil.
class ServerTimingTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetGameWorldQuietly();
        // Both functions read the member at each call, so a test moves the device's time by
        // assigning to device. They hold this, which is why TearDown has to reset the clock before
        // the fixture is gone.
        DeviceClock::Set([this] { return device; }, [this] { return device; });
        server::RoomServerConfig config;
        config.bindHost = "127.0.0.1";
        // With port 0 the system picks free ports, so the tests need no fixed one. The HTTP port
        // is known only after Start, which is why base is built below it.
        config.port = 0;
        config.httpHost = "127.0.0.1";
        config.httpPort = 0;
        server_ = std::make_unique<server::RoomServer>(config);
        ASSERT_TRUE(server_->Start());
        base = "http://127.0.0.1:" + std::to_string(server_->HttpPort()) + "/";
        // Made after the device clock is replaced, so the component starts from kDevice and not
        // from the machine's time.
        timing = engine::GameObject::Create("ServerTiming")->AddComponent<ServerTiming>();
        timing->phpController = base + ServerTiming::kScript;
    }
    void TearDown() override {
        // Requests are dropped first, while the component and the server they involve still exist;
        // then the world goes, then the server.
        engine::Web::AbortAll();
        testsupport::ResetGameWorld();
        server_.reset();
        DeviceClock::Reset();
        // Keeps the 300 ms time-out that one test sets from reaching later tests.
        engine::Settings::Reload();
        engine::Log::SetEcho(true);
    }
    // Frames until the condition holds, waiting on network activity in between; bounded in frames.
    static bool FramesUntil(const std::function<bool()>& done, int frames = 600) {
        // The condition is tested before each frame and once more after the last, so one that
        // already holds runs no frame. The default 600 frames are 10 s of game time.
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            engine::World::Get().Frame(1.0 / 60.0);
            engine::Web::WaitForActivity(10);
        }
        return done();
    }
    static bool Idle() { return engine::Web::RunningCount() == 0; }

    DateTime device = kDevice;
    std::unique_ptr<server::RoomServer> server_;
    std::string base;
    ServerTiming* timing = nullptr;
};

TEST_F(ServerTimingTest, TheClockStartsAtTheDeviceTimeAndRunsWithTheFrames) {
    EXPECT_EQ(timing->utcDateTime, kDevice);
    for (int i = 0; i < 120; ++i) engine::World::Get().Frame(1.0 / 60.0);
    // 120 frames of 1/60 s make 2 s, or 20,000,000 ticks. The margin of 100,000 ticks, a hundredth
    // of a second, allows for rounding in each frame.
    EXPECT_NEAR(static_cast<double>((timing->utcDateTime - kDevice).count()), 2.0 * DateTime::kTicksPerSecond,
                DateTime::kTicksPerSecond / 100.0);
}

TEST_F(ServerTimingTest, ASuccessfulCheckReBasesOnTheDeviceAndKeepsTheAnswer) {
    device = DateTime::FromUnixSeconds(1'714'525'200); // the device moved an hour on while paused
    std::vector<bool> calls;
    timing->CheckTime([&](bool ok) { calls.push_back(ok); });
    ASSERT_TRUE(FramesUntil([&] { return !calls.empty(); }));
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_FALSE(timing->isError);
    // The clock may run on for a frame or so after the re-base, hence up to 100 ms ahead of the
    // device but never behind it.
    EXPECT_LE(timing->utcDateTime - device, std::chrono::milliseconds(100)) << "re-based on the device's time";
    EXPECT_GE(timing->utcDateTime, device);
    const long long now = static_cast<long long>(std::time(nullptr));
    // The answer is compared with the machine's real time, since the server does not use the faked
    // device. The two results stay apart: utcDateTime follows the device, timer keeps the server's
    // number.
    EXPECT_LE(std::llabs(timing->timer.GetValue() - now), 5) << "the script answers the Unix time";
}

TEST_F(ServerTimingTest, OnlyTheLastCallbackInTheSlotIsCalledOnce) {
    int a = 0, b = 0;
    timing->CheckTime([&](bool) { ++a; });
    timing->CheckTime([&](bool) { ++b; });
    ASSERT_TRUE(FramesUntil(Idle));
    // Extra frames after the last request give a wrong second call the chance to show up in the
    // counters.
    for (int i = 0; i < 5; ++i) engine::World::Get().Frame(1.0 / 60.0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1) << "the first check to finish takes B; the second finds the slot empty";

    timing->CheckTime([&](bool) { ++a; });
    timing->CheckTime(nullptr);
    ASSERT_TRUE(FramesUntil(Idle));
    engine::World::Get().Frame(1.0 / 60.0);
    EXPECT_EQ(a, 0) << "a check without a callback empties the slot";
}

TEST_F(ServerTimingTest, FailuresKeepTheClockRunningAndReportFalse) {
    // Failed requests are logged as Info, answers that cannot be read as a number as Error, so
    // level is part of what each case expects.
    struct Case {
        const char* what;
        std::string url;
        const char* logged;
        engine::Log::Level level = engine::Log::Level::Info;
    };
    SilentPort silent;
    ASSERT_GT(silent.port, 0);
    engine::Settings::Set("server_time.timeout_ms", 300);
    const std::vector<Case> cases = {
        {"HTTP error", base + "no-such-script.php", "There was an error: HTTP 404"},
        {"not the script (an HTML page)", base + "probe.html", "is not a decimal integer", engine::Log::Level::Error},
        {"not a 32-bit integer (JSON)", base + "stats", "is not a decimal integer", engine::Log::Level::Error},
        {"never answers", "http://127.0.0.1:" + std::to_string(silent.port) + "/" + ServerTiming::kScript,
         "There was an error: timed out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Log::Clear();
        timing->phpController = c.url;
        timing->utcDateTime = kDevice;
        // The device is put 85,478,400 s, about 989 days, ahead, so a re-base by mistake would
        // break the 60 s limit below by far. The frames waited add 10 s at most.
        device = DateTime::FromUnixSeconds(1'800'000'000);
        std::vector<bool> calls;
        timing->CheckTime([&](bool ok) { calls.push_back(ok); });
        ASSERT_TRUE(FramesUntil([&] { return !calls.empty(); }));
        EXPECT_EQ(calls, std::vector<bool>{false});
        EXPECT_TRUE(timing->isError);
        EXPECT_LT(timing->utcDateTime - kDevice, std::chrono::seconds(60)) << "no re-base on a failed check";
        EXPECT_TRUE(engine::Log::Contains(c.logged, c.level));
    }
}

TEST_F(ServerTimingTest, UnixTimesRoundToTheNearestSecond) {
    EXPECT_EQ(ServerTiming::ToUnixTime(ServerTiming::FromUnixTime(1'714'521'600)), 1'714'521'600);
    EXPECT_EQ(ServerTiming::ToUnixTime(DateTime{DateTime::kUnixEpochTicks + 15'000'000}), 2) << "1.5 s: ties to even";
    // 2.5 s is the case that tells the rules apart: rounding halves up would give 3, while 1.5 s
    // gives 2 either way.
    EXPECT_EQ(ServerTiming::ToUnixTime(DateTime{DateTime::kUnixEpochTicks + 25'000'000}), 2);
    EXPECT_EQ(ServerTiming::ToUnixTime(DateTime{DateTime::kUnixEpochTicks + 26'000'000}), 3);
}

TEST(DateTimeTest, MovesOnlyInsideTheCalendar) {
    DateTime out{5};
    EXPECT_TRUE(DateTime::TryAdd(DateTime{10}, engine::TimeSpan(-10), out));
    EXPECT_EQ(out.ticks, 0);
    // 10 - 11 is one tick before the calendar's start and is refused, whereas 10 - 10 = 0 above is
    // its first valid tick. The next two go past the upper end.
    EXPECT_FALSE(DateTime::TryAdd(DateTime{10}, engine::TimeSpan(-11), out));
    EXPECT_FALSE(DateTime::TryAdd(DateTime{DateTime::kMaxTicks}, engine::TimeSpan(1), out));
    EXPECT_FALSE(DateTime::TryAdd(DateTime{1}, engine::TimeSpan(INT64_MAX), out)) << "no wrap past 64 bits";
    EXPECT_EQ(out.ticks, 0) << "a refused move leaves the result alone";
    // The Unix epoch lies 719,162 days after tick 0, at 864,000,000,000 ticks a day.
    EXPECT_EQ(DateTime::FromUnixSeconds(0).ticks, 621'355'968'000'000'000);
}

} // namespace
