// What a misbehaving client can send, and what it cannot do with it.

#include "tests/net/NetTestSupport.h"
#include "server/HttpSide.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <ctime>
#include <nlohmann/json.hpp>
#include <random>

using namespace engine;
using namespace engine::wire;
using namespace nettest;

namespace {

// Gives each test a running server and two kinds of client: a Peer, which goes through the real
// client code, and a RawClient, which sends wire messages or plain bytes directly and so can break
// rules that the client would keep.
class ServerSafety : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(net.Started());
    }
    void TearDown() override { Log::SetEcho(true); }

    // Returns a reference, so it uses EXPECT: gtest's ASSERT macros work only in functions
    // returning void. A failed join is recorded and the test carries on.
    Peer& InRoom(const std::string& room) {
        Peer& p = net.NewPeer();
        EXPECT_TRUE(net.Connect(p));
        p.client.JoinOrCreateRoom(room);
        EXPECT_TRUE(net.PumpUntil([&] { return p.client.InRoom(); }));
        return p;
    }
    // The greeting has to be complete before the join is sent, since a room request ahead of it
    // counts as out of place. The Joined reply shows that the server has put the client in the
    // room.
    RawClient& RawInRoom(const std::string& room) {
        RawClient& raw = net.NewRaw();
        EXPECT_TRUE(net.Greet(raw));
        raw.Send(JoinOrCreate{.name = room});
        EXPECT_TRUE(net.PumpUntil([&] { return raw.Last<Joined>() != nullptr; }));
        return raw;
    }

    NetFixture net;
};

} // namespace

TEST_F(ServerSafety, GarbageLeavesTheServerRunningAndIsCounted) {
    Peer& a = InRoom("r");
    RawClient& raw = net.NewRaw();
    ASSERT_TRUE(raw.Open(net.Server().Port()));
    ASSERT_TRUE(net.PumpUntil([&] { return raw.connected; }));

    raw.Send(JoinRandom{}); // before the greeting
    // A fixed seed sends the same junk on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        // The remainder is 0 to 299, so lengths run from 1 to 300 and no message is empty.
        std::string junk(1 + random() % 300, '\0');
        for (char& ch : junk) ch = static_cast<char>(random());
        raw.SendBytes(junk, i % 2 == 0);
    }
    raw.SendBytes(std::string(WireLimits::kMaxClientMessageBytes + 10, '\x91'));
    raw.Send(Hello{.version = "1.1"});
    raw.Send(Hello{.version = "1.1"});         // a second greeting
    raw.Send(Welcome{.serverTime = 1});        // a server message
    raw.Send(Rpc{.viewId = 1, .method = "M"}); // outside a room
    // 205 bad messages go out: one early join, 200 of junk, one oversized and three misplaced ones
    // after the greeting. The wait asks for 203, and the junk is checked with a lower bound
    // because random bytes need not all fail in the same way.
    ASSERT_TRUE(net.PumpUntil([&] { return net.Server().Stats().Dropped() >= 203; }));
    const server::ServerStats& stats = net.Server().Stats();
    EXPECT_GE(stats.droppedMalformed.load(), 150u);
    EXPECT_EQ(stats.droppedOversized.load(), 1u);
    // The four are the early JoinRandom, the second Hello, the Welcome and the Rpc outside a room.
    EXPECT_GE(stats.droppedOutOfPlace.load(), 4u);
    EXPECT_TRUE(Log::Contains("roomserver: dropped a message"));

    // Still serving: the raw client got its welcome, and the room still works for everyone.
    ASSERT_TRUE(net.PumpUntil([&] { return raw.Last<Welcome>() != nullptr; }));
    // Peer a has been in "r" since before the junk, so a count of 2 shows that the same room
    // survived it.
    Peer& b = InRoom("r");
    EXPECT_EQ(b.client.CurrentRoom()->PlayerCount(), 2);
    EXPECT_TRUE(net.PumpUntil([&] { return a.recorder.Has("entered 2"); }));
}

TEST_F(ServerSafety, AClientCannotActForAnotherOrReachAnotherRoom) {
    Peer& a = InRoom("home");
    NetView* racer = a.client.Instantiate("Racer", {}, {});
    ASSERT_NE(racer, nullptr);
    RawClient& intruder = RawInRoom("home"); // actor 2, not the master
    // Once the intruder has been told of the racer, the server surely knows the object, so the
    // forgeries below are judged by ownership and not dropped as aimed at an unknown object.
    ASSERT_TRUE(net.PumpUntil([&] { return intruder.Last<Instantiated>() != nullptr; }));
    const auto before = net.Server().Stats().droppedUnauthorized.load();

    intruder.Send(Instantiate{.viewId = NetIds::FirstOf(1) + 50, .path = "Forged"}); // in actor 1's block
    intruder.Send(Instantiate{.viewId = 5, .roomOwned = true, .path = "Forged"});    // a room object, not master
    intruder.Send(Destroy{.viewId = racer->ViewId()});
    intruder.Send(TransferOwner{.viewId = racer->ViewId(), .owner = 2});
    intruder.Send(StreamBatch{.sendTime = 0, .entries = {{.viewId = racer->ViewId(), .values = {Value(1.0f)}}}}, false);
    // Five messages were sent but four are required: the StreamBatch goes out with a different
    // flag, and the empty states below cover it instead.
    ASSERT_TRUE(net.PumpUntil([&] { return net.Server().Stats().droppedUnauthorized.load() >= before + 4; }));
    // Gives anything wrongly relayed time to reach a; without it the checks could pass merely by
    // looking too early.
    net.Pump(100);
    EXPECT_EQ(a.client.ObjectIds(), std::vector<int32_t>{racer->ViewId()});
    EXPECT_FALSE(a.View(racer->ViewId())->destroyed);
    EXPECT_EQ(a.client.ControllerOf(racer->ViewId()), 1);
    EXPECT_TRUE(a.View(racer->ViewId())->states.empty());

    // A call it sends arrives stamped with its own actor number, whatever it might claim.
    intruder.Send(Rpc{.viewId = racer->ViewId(), .audience = 0, .method = "HitAction", .args = {Value(int32_t{1})}});
    ASSERT_TRUE(net.PumpUntil([&] { return !a.View(racer->ViewId())->calls.empty(); }));
    EXPECT_EQ(a.View(racer->ViewId())->calls[0].info.sender, 2);

    // From another room the same object id reaches nothing.
    RawClient& outsider = RawInRoom("elsewhere");
    // Read after the outsider has joined, so the wait below reacts to the Rpc and not to earlier
    // drops.
    const auto unknown = net.Server().Stats().droppedUnknownObject.load();
    outsider.Send(Rpc{.viewId = racer->ViewId(), .audience = 1, .method = "HitAction"});
    // This event is valid in the outsider's own room and isn't expected in the unknown object
    // count; what matters is that a records no event.
    outsider.Send(RaiseEvent{.code = 1, .audience = 1});
    ASSERT_TRUE(net.PumpUntil([&] { return net.Server().Stats().droppedUnknownObject.load() > unknown; }));
    net.Pump(100);
    // The one call is the intruder's HitAction from before; a second would have crossed rooms.
    EXPECT_EQ(a.View(racer->ViewId())->calls.size(), 1u);
    EXPECT_TRUE(a.recorder.events.empty());
}

TEST_F(ServerSafety, AFloodIsCutToTheClientsAllowance) {
    auto config = NetFixture::DefaultConfig();
    config.maxMessagesPerSecond = 50;
    // Runs beside the fixture's own server, which is already up without this limit.
    NetFixture limited(config);
    ASSERT_TRUE(limited.Started());
    RawClient& raw = limited.NewRaw();
    ASSERT_TRUE(limited.Greet(raw));
    for (int i = 0; i < 1000; ++i) raw.Send(TimeRequest{.clientTime = 1});
    // The 1000 requests and the greeting make 1001, so by then the server has counted the whole
    // flood.
    ASSERT_TRUE(limited.PumpUntil([&] { return limited.Server().Stats().messagesIn.load() >= 1001; }));
    // With 800 of 1000 dropped, at most 200 are answered. At 50 a second that leaves slack for a
    // starting burst and for a slow run.
    EXPECT_GE(limited.Server().Stats().droppedRateLimited.load(), 800u);
    EXPECT_LE(raw.CountOf<TimeReply>(), 200);
}

TEST(ServerHttp, ServesTheClockTheProbePageAndTheCounters) {
    auto config = NetFixture::DefaultConfig();
    // Port 0 lets the system pick a free one, which HttpPort() then reports.
    config.httpPort = 0;
    config.probeMarker = "runner-probe-ok";
    config.probeLocation = "DE";
    NetFixture net(config);
    ASSERT_TRUE(net.Started());
    httplib::Client http("127.0.0.1", net.Server().HttpPort());

    auto time = http.Get(config.timePath);
    // The result is false when no response came, so it must be asserted before it is dereferenced.
    ASSERT_TRUE(time);
    EXPECT_EQ(time->status, 200);
    EXPECT_NEAR(std::stoll(time->body), static_cast<long long>(std::time(nullptr)), 5);

    auto probe = http.Get(config.probePath);
    ASSERT_TRUE(probe);
    EXPECT_GT(probe->body.size(), 80u);
    // The marker has to lie wholly in the first 80 bytes; finding it further down the page isn't
    // enough.
    EXPECT_NE(probe->body.substr(0, 80).find(config.probeMarker), std::string::npos);
    EXPECT_EQ(probe->get_header_value("Location"), "DE");

    auto stats = http.Get(config.statsPath);
    ASSERT_TRUE(stats);
    const auto json = nlohmann::json::parse(stats->body);
    // The HTTP request being answered does not count as a peer.
    EXPECT_EQ(json.at("peers"), 0);
    EXPECT_TRUE(json.contains("dropped_malformed"));
    EXPECT_TRUE(json.contains("cpu_user_s"));

    EXPECT_EQ(http.Get("/elsewhere")->status, 404);
}

TEST(ServerHttp, AMarkerTooLongForTheProbeWindowIsAnError) {
    Log::SetEcho(false);
    // Empties the log first, so the match below can't come from an earlier test.
    Log::Clear();
    EXPECT_TRUE(server::HttpSide::ProbePage(std::string(81, 'm')).empty());
    EXPECT_TRUE(Log::Contains("probe marker"));
    // 81 characters can't fit into 80 bytes at all. 70 must fit, which leaves the page at most 10
    // bytes ahead of the marker.
    const std::string page = server::HttpSide::ProbePage(std::string(70, 'm'));
    EXPECT_NE(page.substr(0, 80).find(std::string(70, 'm')), std::string::npos);
    Log::SetEcho(true);
}

TEST(ServerGreeting, AnotherProtocolOrNoGreetingAtAllIsTurnedAway) {
    Log::SetEcho(false);
    auto config = NetFixture::DefaultConfig();
    // Short, so the silent client is turned away well within the wait below.
    config.greetingTimeoutMs = 200;
    NetFixture net(config);
    ASSERT_TRUE(net.Started());
    RawClient& stranger = net.NewRaw();
    RawClient& silent = net.NewRaw();
    ASSERT_TRUE(stranger.Open(net.Server().Port()) && silent.Open(net.Server().Port()));
    ASSERT_TRUE(net.PumpUntil([&] { return stranger.connected && silent.connected; }));
    stranger.Send(Hello{.protocol = WireLimits::kProtocol + 1, .version = "1.1"});
    ASSERT_TRUE(net.PumpUntil([&] { return stranger.closed && silent.closed; }));
    // The two causes tell the cases apart: a wrong protocol number is answered as a mismatch,
    // while saying nothing until the greeting time runs out ends as a kick.
    EXPECT_EQ(stranger.closeCause, static_cast<uint32_t>(NetCause::kProtocolMismatch));
    EXPECT_EQ(silent.closeCause, static_cast<uint32_t>(NetCause::kKicked));
    EXPECT_EQ(stranger.Last<Welcome>(), nullptr);
    // The silent client isn't in this count, as it never named a protocol.
    EXPECT_EQ(net.Server().Stats().refusedProtocol.load(), 1u);
    Log::SetEcho(true);
}
