// Offline mode: the same client interface in-process, this client master of a local room.

#include "tests/net/NetTestSupport.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace nettest;

// Drives one client's room, object and call interface without a server, and reads the recorder
// straight after each request, because in offline mode a request finishes inside the call. The
// order of recorder lines is the contract being checked, so whole lists are compared and an extra
// notice fails a test as surely as a missing one. Offline mode has to be on before the first room
// request. The last test does build a server and two clients, since it checks how a live session
// gives way to a local one.
TEST(OfflineMode, RoomsCompleteAtOnceWithThisClientAsMaster) {
    Peer p;
    p.client.SetOfflineMode(true);
    EXPECT_EQ(p.recorder.lines, std::vector<std::string>{"master"}) << "reported inside the call";
    p.client.SetOfflineMode(true);
    EXPECT_EQ(p.recorder.lines.size(), 1u) << "setting the same value does nothing";
    EXPECT_TRUE(p.client.IsConnected());

    // Offline there is no room to find, yet the random join succeeds by making one, so "created"
    // comes before "joined". Online the same request fails when no room is open.
    ASSERT_TRUE(p.client.JoinRandomRoom());
    EXPECT_EQ(p.recorder.lines, (std::vector<std::string>{"master", "created", "joined"}));
    ASSERT_NE(p.client.CurrentRoom(), nullptr);
    EXPECT_TRUE(p.client.IsMasterClient());
    EXPECT_EQ(p.client.LocalPlayer().actor, 1);
    EXPECT_EQ(p.client.CurrentRoom()->PlayerCount(), 1);
    p.client.SetRoomProperties({{"C0", Value(int32_t{1})}});
    EXPECT_EQ(p.recorder.lines.back(), "room props");
    EXPECT_EQ(p.client.CurrentRoom()->CustomProperties().at("C0"), Value(int32_t{1}));

    // Leaving goes back to a state that accepts the next room request directly, which the
    // CreateRoom below relies on.
    ASSERT_TRUE(p.client.LeaveRoom());
    EXPECT_EQ(p.recorder.lines.back(), "left room") << "and no second \"connected to master\"";
    EXPECT_EQ(p.recorder.Count("master"), 1);
    ASSERT_TRUE(p.client.CreateRoom("offline", {.maxPlayers = 4}));
    EXPECT_EQ(p.client.CurrentRoom()->Name(), "offline");
    EXPECT_EQ(p.client.CurrentRoom()->MaxPlayers(), 4);

    p.client.Disconnect();
    EXPECT_EQ(p.recorder.lines.back(), "disconnected 0");
    EXPECT_EQ(p.client.CurrentRoom(), nullptr);
    EXPECT_EQ(p.recorder.Count("master"), 1);
    // Switching off ends in Idle, not in the Disconnected state that an online Disconnect leaves
    // behind.
    p.client.SetOfflineMode(false);
    EXPECT_EQ(p.client.State(), NetState::Idle);
    EXPECT_FALSE(p.client.OfflineMode());
}

TEST(OfflineMode, ARoomRequestInALocalRoomLeavesItAndMakesTheNewOne) {
    Peer p;
    p.client.SetOfflineMode(true);
    ASSERT_TRUE(p.client.JoinRandomRoom());
    NetView* racer = p.client.Instantiate("Avatar/AvatarsHolder/Bot", {}, {});
    ASSERT_NE(racer, nullptr);
    // The id is read while the room still holds the object; the check after CreateRoom finds the
    // view through the peer by this id.
    const int32_t id = racer->ViewId();
    p.recorder.lines.clear();

    ASSERT_TRUE(p.client.CreateRoom("offline", {.maxPlayers = 3})); // the race with bots after a random join
    EXPECT_EQ(p.recorder.lines, (std::vector<std::string>{"left room", "created", "joined"}));
    EXPECT_TRUE(p.View(id)->destroyed) << "the old room's objects went with it";
    EXPECT_EQ(p.client.CurrentRoom()->Name(), "offline");
    EXPECT_EQ(p.client.CurrentRoom()->MaxPlayers(), 3);
    EXPECT_TRUE(p.client.IsMasterClient());
}

TEST(OfflineMode, ObjectsAndCallsWorkLocallyAndEventsAreNotDelivered) {
    Peer p;
    p.client.SetOfflineMode(true);
    p.client.CreateRoom("offline");
    NetView* racer = p.client.Instantiate("Avatar/AvatarsHolder/Bot", {}, {}, 0, {Value(true)});
    ASSERT_NE(racer, nullptr);
    NetView* block = p.client.InstantiateRoomObject("Enviroment/EnviromentHolder/FallBlock", {}, {});
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(p.client.IsMine(racer->ViewId()));
    EXPECT_TRUE(p.client.IsMine(block->ViewId()));
    EXPECT_NE(racer->ViewId(), block->ViewId());

    // Seven targets are called. Others and OthersBuffered find nobody else in the room, so 7 - 2 =
    // 5 calls are recorded. MasterClient counts because this client is the master, and the two
    // ViaServer targets run without a round trip.
    for (RpcTarget t : {RpcTarget::All, RpcTarget::Others, RpcTarget::MasterClient, RpcTarget::AllBuffered,
                        RpcTarget::OthersBuffered, RpcTarget::AllViaServer, RpcTarget::AllBufferedViaServer})
        p.client.Rpc(racer->ViewId(), "Call", t, {Value(static_cast<int32_t>(t))});
    ASSERT_EQ(p.View(racer->ViewId())->calls.size(), 5u) << "every target but the others runs here, at once";
    EXPECT_EQ(p.View(racer->ViewId())->calls[0].info.sender, 1);

    // True means the request was accepted, not that anything was delivered: even a target of All
    // records no event here.
    EXPECT_TRUE(p.client.RaiseEvent(0, Value(std::vector<int32_t>(7, 1)), EventTarget::All));
    EXPECT_TRUE(p.recorder.events.empty());

    EXPECT_TRUE(p.client.Destroy(block->ViewId()));
    EXPECT_TRUE(p.View(block->ViewId())->destroyed);
    p.client.LeaveRoom();
    EXPECT_TRUE(p.View(racer->ViewId())->destroyed) << "the local room's objects go with it";
}

TEST(OfflineMode, SwitchingOnDropsAnOnlineSessionQuietly) {
    Log::SetEcho(false);
    NetFixture net;
    ASSERT_TRUE(net.Started());
    Peer& a = net.NewPeer();
    Peer& b = net.NewPeer();
    ASSERT_TRUE(net.Connect(a));
    ASSERT_TRUE(net.Connect(b));
    a.client.JoinOrCreateRoom("r");
    b.client.JoinOrCreateRoom("r");
    // Joining first makes a actor 1, which the later wait for "gone 1" on b depends on.
    ASSERT_TRUE(net.PumpUntil([&] { return a.client.InRoom() && b.client.InRoom(); }));
    NetView* racer = a.client.Instantiate("Racer", {}, {});
    a.recorder.lines.clear();

    // Nothing is pumped between these two calls. The notice of a disconnect comes from a later
    // service, so the switch has to discard it while it is still pending.
    a.client.Disconnect();
    a.client.SetOfflineMode(true); // what the lobby does when the connection turns bad
    EXPECT_EQ(a.recorder.lines, (std::vector<std::string>{"master"})) << "no disconnect notice, now or later";
    EXPECT_TRUE(a.View(racer->ViewId())->destroyed);
    ASSERT_TRUE(a.client.CreateRoom("offline"));
    EXPECT_TRUE(a.client.IsMasterClient());
    ASSERT_TRUE(net.PumpUntil([&] { return b.recorder.Has("gone 1"); })) << "the server heard of it";
    // One more pump gives a late notice of the old session the chance to show up before the whole
    // list is compared.
    net.Pump();
    EXPECT_EQ(a.recorder.lines, (std::vector<std::string>{"master", "created", "joined"}))
        << "nothing of the old session arrives later";
    Log::SetEcho(true);
}
