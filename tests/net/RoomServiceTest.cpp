// Several clients and a real room server on loopback, in one process.

#include "tests/net/NetTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/net/NetTransport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace nettest;

namespace {

// Connects several clients to one server in the same process and checks what each of them learns
// about rooms, players, objects, calls, events and time. A request only starts something; its
// outcome reaches the recorder while net is pumped, so a test makes a request, waits for the
// matching line or state, and then checks the rest. Clients enter a room one at a time, which
// gives them the actor numbers 1, 2, 3 in order of arrival and makes the first one master. Many
// expected lines contain these numbers, so the order in which peers join must not change. The
// tests that need another server configuration stand outside the fixture, because it has to be set
// before the server is built.
class RoomService : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // If the server did not start, this fatal failure makes googletest skip the test body.
        ASSERT_TRUE(net.Started());
    }
    // Also runs after a failed ASSERT, so the echo setting does not leak into the next test.
    void TearDown() override { Log::SetEcho(true); }

    // A connected client in a room: the first creates it, the others join it by name.
    Peer& InRoom(const std::string& room, int maxPlayers = 8) {
        Peer& p = net.NewPeer();
        // EXPECT instead of ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(net.Connect(p));
        p.client.JoinOrCreateRoom(room, {.maxPlayers = maxPlayers});
        EXPECT_TRUE(net.PumpUntil([&] { return p.client.InRoom(); }));
        return p;
    }
    // False means the condition was not met in the time allowed, so callers assert the result
    // before reading anything that depends on it.
    bool Wait(const std::function<bool()>& done) { return net.PumpUntil(done); }

    NetFixture net;
};

} // namespace

TEST_F(RoomService, NoticesComeFromServiceNotFromTheCallThatCausedThem) {
    Peer& a = net.NewPeer();
    // Calls the client directly, not net.Connect, so that the state can be seen before anything is
    // pumped.
    ASSERT_TRUE(a.client.Connect("127.0.0.1", net.Server().Port(), "1.1"));
    EXPECT_EQ(a.client.State(), NetState::Connecting);
    ASSERT_TRUE(Wait([&] { return a.recorder.Has("master"); }));
    EXPECT_EQ(a.recorder.lines, (std::vector<std::string>{"service", "master"}));

    a.client.CreateRoom("", {.maxPlayers = 2});
    // The two lines are "service" and "master" from connecting. A third one here would mean that a
    // handler can be entered from inside the caller's own request.
    EXPECT_TRUE(a.recorder.lines.size() == 2) << "nothing may be delivered inside CreateRoom";
    ASSERT_TRUE(Wait([&] { return a.recorder.Has("joined"); }));
    EXPECT_FALSE(a.client.CurrentRoom()->Name().empty()) << "the server names an unnamed room";
    EXPECT_TRUE(a.client.IsMasterClient());
    EXPECT_EQ(a.client.LocalPlayer().actor, 1);
}

TEST_F(RoomService, RandomJoinFillsARoomThenFailsWithItsOwnCause) {
    std::vector<Peer*> peers;
    for (int i = 0; i < 4; ++i) {
        peers.push_back(&net.NewPeer());
        ASSERT_TRUE(net.Connect(*peers.back()));
    }
    Peer& first = *peers[0];
    first.client.JoinRandomRoom();
    // The first random join finds no room at all. It fails and creates nothing, unlike the same
    // call in offline mode.
    ASSERT_TRUE(Wait([&] { return first.recorder.Has("random failed " + std::to_string(NetCause::kNoRandomRoom)); }));
    first.client.CreateRoom("", {.maxPlayers = 3});
    ASSERT_TRUE(Wait([&] { return first.client.InRoom(); }));
    // The loop fills the remaining places: i = 1 becomes actor 2 and i = 2 becomes actor 3, which
    // makes the room full at its limit of 3.
    for (int i = 1; i < 3; ++i) {
        peers[i]->client.JoinRandomRoom();
        ASSERT_TRUE(Wait([&] { return peers[i]->client.InRoom(); }));
        EXPECT_EQ(peers[i]->client.CurrentRoom()->Name(), first.client.CurrentRoom()->Name());
        EXPECT_EQ(peers[i]->client.LocalPlayer().actor, i + 1);
    }
    // A member learns of a newcomer separately from the newcomer's own entry, so this wait is
    // needed before first's player count is checked.
    ASSERT_TRUE(Wait([&] { return first.recorder.Has("entered 3"); }));
    EXPECT_EQ(first.client.CurrentRoom()->PlayerCount(), 3);
    EXPECT_EQ(peers[2]->client.CurrentRoom()->PlayerCount(), 3);

    peers[3]->client.JoinRandomRoom(); // the only room is full now
    ASSERT_TRUE(
        Wait([&] { return peers[3]->recorder.Has("random failed " + std::to_string(NetCause::kNoRandomRoom)); }));
    // A failed join leaves the client connected and free to ask again, as it does further down.
    EXPECT_EQ(peers[3]->client.State(), NetState::ConnectedToMaster);

    // A closed room stays out of random joins too, even with a free place.
    peers[2]->client.LeaveRoom();
    // Waits until the place is really free. Otherwise the next refusal could come from a full room
    // and prove nothing about a closed one.
    ASSERT_TRUE(Wait([&] { return first.recorder.Has("gone 3"); }));
    first.client.SetRoomOpen(false);
    // Lets the closing reach the server before another client asks for a room.
    net.Pump();
    peers[3]->client.JoinRandomRoom();
    // The count of two includes the earlier failure for a full room, so a closed room gives the
    // same cause and 14 must be the value of kNoRandomRoom.
    ASSERT_TRUE(Wait([&] { return peers[3]->recorder.Count("random failed 14") == 2; }));
}

TEST_F(RoomService, NamedInvisibleRoomsStayOutOfRandomJoinAndVersionsDoNotMeet) {
    Peer& host = net.NewPeer();
    ASSERT_TRUE(net.Connect(host, "1.-1"));
    host.client.JoinOrCreateRoom("friends", {.maxPlayers = 4, .isVisible = false});
    ASSERT_TRUE(Wait([&] { return host.client.InRoom(); }));

    Peer& stranger = net.NewPeer();
    ASSERT_TRUE(net.Connect(stranger, "1.-1"));
    stranger.client.JoinRandomRoom();
    // A room with free places exists at this moment, so the failure shows that its invisibility
    // kept it out.
    ASSERT_TRUE(Wait([&] { return stranger.recorder.Has("random failed 14"); }));

    Peer& friendOf = net.NewPeer();
    ASSERT_TRUE(net.Connect(friendOf, "1.-1"));
    friendOf.client.JoinOrCreateRoom("friends", {.maxPlayers = 4, .isVisible = false});
    ASSERT_TRUE(Wait([&] { return friendOf.client.InRoom(); }));
    EXPECT_EQ(friendOf.client.CurrentRoom()->PlayerCount(), 2);
    // The joiner sees the flag as well, so it is part of what a client is told about the room.
    EXPECT_FALSE(friendOf.client.CurrentRoom()->IsVisible());

    // Another version text is another population: the same name makes a room of its own.
    Peer& otherLeague = net.NewPeer();
    ASSERT_TRUE(net.Connect(otherLeague, "1.0"));
    otherLeague.client.JoinOrCreateRoom("friends", {.maxPlayers = 4});
    ASSERT_TRUE(Wait([&] { return otherLeague.client.InRoom(); }));
    // One player, although "friends" already holds two under the other version text; the "created"
    // line confirms that no existing room was joined.
    EXPECT_EQ(otherLeague.client.CurrentRoom()->PlayerCount(), 1);
    EXPECT_TRUE(otherLeague.recorder.Has("created"));

    Peer& late = net.NewPeer();
    ASSERT_TRUE(net.Connect(late, "1.-1"));
    // JoinRoom does not create a missing room, which sets it apart from JoinOrCreateRoom.
    late.client.JoinRoom("nobody-here");
    ASSERT_TRUE(Wait([&] { return late.recorder.Has("join failed " + std::to_string(NetCause::kRoomNotFound)); }));
    // The name is taken only among clients of the same version text, and late uses that of the
    // first "friends". The client can ask again right after its failed join.
    late.client.CreateRoom("friends");
    ASSERT_TRUE(Wait([&] { return late.recorder.Has("create failed " + std::to_string(NetCause::kRoomNameTaken)); }));
}

TEST_F(RoomService, PropertiesReachEveryMember) {
    Peer& a = InRoom("props");
    Peer& b = InRoom("props");
    Peer& c = InRoom("props");
    // One value of each kind: integer, integer array, float, bool, text and a nested list.
    // Comparing whole tables afterwards shows that both type and content survive the trip.
    const ValueTable props = {{"C0", Value(int32_t{2})}, {"fp", Value(std::vector<int32_t>{3, 1, 2})},
                              {"speed", Value(1.5f)},    {"open", Value(true)},
                              {"name", Value("track")},  {"mixed", Value(ValueList{Value(int32_t{1}), Value(0.5f)})}};
    ASSERT_TRUE(b.client.SetRoomProperties(props)); // any member may set them
    // The sender is in this loop too: b waits for its own notice like the others.
    for (Peer* p : {&a, &b, &c}) {
        ASSERT_TRUE(Wait([&] { return p->recorder.Has("room props"); }));
        EXPECT_EQ(p->client.CurrentRoom()->CustomProperties(), props);
        EXPECT_EQ(p->recorder.roomProps.back(), props);
    }
    a.client.SetRoomProperties({{"C0", Value()}}); // none removes the key
    // The second notice is the one for the removal; the first came with the full table. Waiting
    // for "room props" alone would be satisfied too early.
    ASSERT_TRUE(Wait([&] { return c.recorder.Count("room props") == 2; }));
    EXPECT_EQ(c.client.CurrentRoom()->CustomProperties().count("C0"), 0u);

    c.client.SetPlayerProperties({{"team", Value(int32_t{2})}});
    // The 3 is c's actor number, as the third to join.
    ASSERT_TRUE(Wait([&] { return a.recorder.Has("player props 3"); }));
    EXPECT_EQ(a.client.CurrentRoom()->FindPlayer(3)->customProperties.at("team"), Value(int32_t{2}));

    // A late joiner finds them all in place on arrival.
    Peer& d = InRoom("props");
    // No wait is needed here: InRoom returned once d had joined, and the properties must be there
    // by then.
    EXPECT_EQ(d.client.CurrentRoom()->CustomProperties().count("fp"), 1u);
    EXPECT_EQ(d.client.CurrentRoom()->FindPlayer(3)->customProperties.at("team"), Value(int32_t{2}));

    // Room properties are bounded as a whole.
    EXPECT_FALSE(a.client.SetRoomProperties({{"big", Value(std::string(4000, 'x'))},
                                             {"big2", Value(std::vector<int32_t>(4000, 1))},
                                             {"big3", Value(std::vector<int32_t>(4000, 2))}}));
}

TEST_F(RoomService, TheMasterPassesToTheLowestActorWhenItLeaves) {
    Peer& a = InRoom("m");
    Peer& b = InRoom("m");
    Peer& c = InRoom("m");
    EXPECT_TRUE(a.client.IsMasterClient());
    // The third client knows who the master is without having seen the others arrive.
    EXPECT_EQ(c.client.MasterActor(), 1);
    a.client.Disconnect();
    // Both remaining clients must have heard of the departure before their idea of the master is
    // compared. Of actors 2 and 3 the lower takes over, so each must report 2.
    ASSERT_TRUE(Wait([&] { return b.recorder.Has("gone 1") && c.recorder.Has("gone 1"); }));
    // The leaving client also learns of its own disconnect from a later service, so its final
    // state is checked after this wait.
    ASSERT_TRUE(Wait([&] { return a.recorder.Has("disconnected 0"); }));
    for (Peer* p : {&b, &c}) {
        EXPECT_TRUE(p->recorder.Has("master is 2"));
        EXPECT_EQ(p->client.MasterActor(), 2);
    }
    EXPECT_TRUE(b.client.IsMasterClient());
    EXPECT_FALSE(c.client.IsMasterClient());
    EXPECT_EQ(a.client.State(), NetState::Disconnected);
    EXPECT_EQ(a.client.CurrentRoom(), nullptr);

    // A room ends with its last member: its name is free again.
    b.client.LeaveRoom();
    c.client.LeaveRoom();
    ASSERT_TRUE(Wait([&] { return b.recorder.Has("left room") && c.recorder.Has("left room"); }));
    // The count is read after both clients have confirmed leaving, so the server has handled the
    // last departure by then.
    EXPECT_EQ(net.Server().RoomCount(), 0u);
}

TEST_F(RoomService, NetworkedObjectsShareIdsOwnersAndData) {
    Peer& a = InRoom("objects");
    Peer& b = InRoom("objects");
    NetView* mine = a.client.Instantiate("Avatar/AvatarsHolder/Bot", {1, 2, 0}, {}, 0, {Value(true)});
    ASSERT_NE(mine, nullptr);
    NetView* shared = a.client.InstantiateRoomObject("Enviroment/EnviromentHolder/FallBlock", {5, 0, 0}, {});
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(b.client.InstantiateRoomObject("Enviroment/EnviromentHolder/FallBlock", {}, {}), nullptr)
        << "only the master makes room objects";
    // The two objects are announced separately, so both must be present before either is read.
    ASSERT_TRUE(Wait([&] { return b.View(mine->ViewId()) && b.View(shared->ViewId()); }));
    TestView* copy = b.View(mine->ViewId());
    EXPECT_EQ(copy->info.owner, 1);
    EXPECT_EQ(copy->info.path, "Avatar/AvatarsHolder/Bot");
    EXPECT_EQ(copy->info.data, ValueList{Value(true)});
    EXPECT_EQ(copy->info.position, Vector3(1, 2, 0));
    // An owner of 0 marks an object of the room. No player has that number, since actors start at
    // 1, and control falls to whoever is master.
    EXPECT_EQ(b.View(shared->ViewId())->info.owner, 0);
    EXPECT_TRUE(a.client.IsMine(shared->ViewId())) << "the master acts for the room's objects";
    EXPECT_FALSE(b.client.IsMine(mine->ViewId()));

    // A late joiner gets the live objects too, with the same ids.
    Peer& c = InRoom("objects");
    ASSERT_TRUE(Wait([&] { return c.View(mine->ViewId()) && c.View(shared->ViewId()); }));

    // Ownership moves, and a non-owner cannot destroy.
    ASSERT_TRUE(a.client.TransferOwnership(mine->ViewId(), 2));
    // The change reaches b and c independently, so both are waited for. After it, b may destroy
    // the object although a created it.
    ASSERT_TRUE(Wait([&] { return b.client.IsMine(mine->ViewId()) && c.client.ControllerOf(mine->ViewId()) == 2; }));
    // Refused at once through the return value: c is neither the owner nor the master.
    EXPECT_FALSE(c.client.Destroy(mine->ViewId()));
    ASSERT_TRUE(b.client.Destroy(mine->ViewId()));
    // View still returns the entry of a destroyed object with its flag set, so the pointer can be
    // read here.
    ASSERT_TRUE(Wait([&] { return a.View(mine->ViewId())->destroyed && c.View(mine->ViewId())->destroyed; }));

    // The owner's departure takes its objects; room objects stay and follow the new master.
    NetView* bObject = b.client.Instantiate("Abilities/AbilitiesHolder/Magnet", {}, {}, 0, {Value(int32_t{2})});
    ASSERT_NE(bObject, nullptr);
    ASSERT_TRUE(Wait([&] { return c.View(bObject->ViewId()) != nullptr; }));
    // Both lower actors go, so c, as actor 3, must end up as master. The wait covers this and the
    // loss of b's object together.
    a.client.Disconnect();
    b.client.Disconnect();
    ASSERT_TRUE(Wait([&] { return c.View(bObject->ViewId())->destroyed && c.client.IsMasterClient(); }));
    EXPECT_FALSE(c.View(shared->ViewId())->destroyed);
    EXPECT_TRUE(c.client.IsMine(shared->ViewId()));
    // The list must hold exactly one id: b's object went with its owner, and the first object was
    // destroyed earlier.
    EXPECT_EQ(c.client.ObjectIds(), std::vector<int32_t>{shared->ViewId()});
}

TEST_F(RoomService, CallsReachTheirTargetsStampedWithTheTrueSender) {
    Peer& a = InRoom("calls");
    Peer& b = InRoom("calls");
    Peer& c = InRoom("calls");
    // The object belongs to b, so sender, master and bystander are three different clients and
    // each target gives a different set of receivers.
    NetView* view = b.client.Instantiate("Racer", {}, {});
    ASSERT_TRUE(Wait([&] { return a.View(view->ViewId()) && c.View(view->ViewId()); }));
    const int32_t id = view->ViewId();
    TestView* onB = b.View(id);

    b.client.Rpc(id, "ToAll", RpcTarget::All, {Value(int32_t{1})});
    EXPECT_EQ(onB->Methods(), std::vector<std::string>{"ToAll"}) << "the sender runs an All call at once";
    b.client.Rpc(id, "ToOthers", RpcTarget::Others);
    b.client.Rpc(id, "ToMaster", RpcTarget::MasterClient);
    b.client.Rpc(id, "ViaServer", RpcTarget::AllViaServer, {Value("x"), Value(Vector3(1, 2, 3))});
    EXPECT_EQ(onB->calls.size(), 1u) << "a call via the server reaches the sender only through it";
    // Two on b are ToAll, run locally, and ViaServer, come back from the server. Three on c are
    // ToAll, ToOthers and ViaServer, since ToMaster goes to a alone.
    ASSERT_TRUE(Wait([&] { return onB->calls.size() == 2 && c.View(id)->calls.size() == 3; }));

    EXPECT_EQ(a.View(id)->Methods(), (std::vector<std::string>{"ToAll", "ToOthers", "ToMaster", "ViaServer"}));
    EXPECT_EQ(c.View(id)->Methods(), (std::vector<std::string>{"ToAll", "ToOthers", "ViaServer"}));
    EXPECT_EQ(onB->Methods(), (std::vector<std::string>{"ToAll", "ViaServer"}));
    for (const auto& call : a.View(id)->calls) EXPECT_EQ(call.info.sender, 2);
    EXPECT_EQ(c.View(id)->calls.back().args, (ValueList{Value("x"), Value(Vector3(1, 2, 3))}));

    // Events: the true sender, the audience, the content as sent.
    c.client.RaiseEvent(2, Value(ValueList{Value(int32_t{7}), Value(1.25f)}), EventTarget::All);
    c.client.RaiseEvent(3, Value(int32_t{7}), EventTarget::MasterClient);
    c.client.RaiseEvent(1, Value(), EventTarget::Others);
    // The master hears all three events. b misses the one for the master, and c, the sender, hears
    // only the one sent to All.
    ASSERT_TRUE(Wait([&] { return a.recorder.events.size() == 3 && b.recorder.events.size() == 2; }));
    ASSERT_TRUE(Wait([&] { return c.recorder.events.size() == 1; }));
    // The last event sent is the last line recorded, so the order held across different audiences.
    EXPECT_EQ(a.recorder.lines.back(), "event 1 from 3");
    EXPECT_EQ(b.recorder.events[0].content, Value(ValueList{Value(int32_t{7}), Value(1.25f)}));
    EXPECT_EQ(c.recorder.events[0].code, 2);
    EXPECT_TRUE(c.recorder.events[0].content.Is<ValueList>());
}

TEST_F(RoomService, BufferedCallsReachLateJoinersUntilTheirSenderOrObjectGoes) {
    Peer& a = InRoom("buffer");
    Peer& b = InRoom("buffer");
    // One object belongs to a player and one to the room, so the test can tell a call that goes
    // with its sender from one that goes with its object.
    NetView* racer = a.client.Instantiate("Racer", {}, {});
    NetView* block = a.client.InstantiateRoomObject("Block", {}, {});
    ASSERT_TRUE(Wait([&] { return b.View(racer->ViewId()) != nullptr; }));
    a.client.Rpc(racer->ViewId(), "SendLobbyData", RpcTarget::OthersBuffered, {Value(int32_t{1}), Value("a")});
    a.client.Rpc(racer->ViewId(), "SendChangingState", RpcTarget::AllBuffered, {Value(int32_t{2})});
    a.client.Rpc(racer->ViewId(), "NotKept", RpcTarget::Others);
    // A call to the room's object from a client that does not control it is kept as well, tied to
    // its sender b.
    b.client.Rpc(block->ViewId(), "SyncState", RpcTarget::AllBufferedViaServer, {Value(int32_t{5})});
    b.client.Rpc(racer->ViewId(), "FromB", RpcTarget::OthersBuffered);
    // On racer, a runs its own AllBuffered call and FromB, which makes two; its OthersBuffered and
    // Others calls skip the sender. The block gets SyncState once, by way of the server.
    ASSERT_TRUE(
        Wait([&] { return a.View(racer->ViewId())->calls.size() == 2 && a.View(block->ViewId())->calls.size() == 1; }));

    Peer& c = InRoom("buffer");
    // Three of the four calls on racer were buffered. NotKept was sent to Others without
    // buffering, so a late joiner does not see it.
    ASSERT_TRUE(Wait([&] { return c.View(racer->ViewId()) && c.View(racer->ViewId())->calls.size() == 3; }));
    EXPECT_EQ(c.View(racer->ViewId())->Methods(),
              (std::vector<std::string>{"SendLobbyData", "SendChangingState", "FromB"}));
    // A replayed call keeps its original sender, although it reaches c long after it was made.
    EXPECT_EQ(c.View(racer->ViewId())->calls[0].info.sender, 1);
    EXPECT_EQ(c.View(block->ViewId())->Methods(), std::vector<std::string>{"SyncState"});

    // b leaves: its buffered calls go, on a's object as well as on the room's.
    b.client.LeaveRoom();
    ASSERT_TRUE(Wait([&] { return a.recorder.Has("gone 2"); }));
    Peer& d = InRoom("buffer");
    // With FromB gone, two of the three kept calls remain, both from a, in the order they were
    // sent.
    ASSERT_TRUE(Wait([&] { return d.View(racer->ViewId()) && d.View(racer->ViewId())->calls.size() == 2; }));
    // A call that should not come can only be checked by giving it time to arrive.
    net.Pump();
    EXPECT_EQ(d.View(racer->ViewId())->Methods(), (std::vector<std::string>{"SendLobbyData", "SendChangingState"}));
    EXPECT_TRUE(d.View(block->ViewId())->calls.empty());

    // A destroyed object takes its buffered calls along.
    a.client.Destroy(racer->ViewId());
    ASSERT_TRUE(Wait([&] { return d.View(racer->ViewId())->destroyed; }));
    Peer& e = InRoom("buffer");
    net.Pump();
    // Null, not an entry marked destroyed: someone who joins afterwards is not told of the object
    // at all.
    EXPECT_EQ(e.View(racer->ViewId()), nullptr);
    EXPECT_NE(e.View(block->ViewId()), nullptr);
}

TEST_F(RoomService, StreamsArriveInOrderWithTheSendersTimestamps) {
    Peer& a = InRoom("stream");
    Peer& b = InRoom("stream");
    a.client.SetSendRate(50);
    NetView* view = a.client.Instantiate("Racer", {}, {});
    ASSERT_TRUE(Wait([&] { return b.View(view->ViewId()) != nullptr; }));
    int counter = 0;
    // Both values must come from the same count, so the increment belongs to the second SendNext:
    // the first state is (0, 0, 0) with 0, the next (1, 0, 0) with 1. Incrementing earlier would
    // break the comparison on the other side.
    a.View(view->ViewId())->writer = [&](NetStream& s) {
        s.SendNext(Vector3(static_cast<float>(counter), 0, 0));
        s.SendNext(static_cast<float>(counter++));
    };
    TestView* copy = b.View(view->ViewId());
    ASSERT_TRUE(Wait([&] { return copy->states.size() >= 20; }));
    // Below the first possible count of 0, so the first state passes the same check as the rest.
    float previous = -1;
    double previousTime = 0;
    for (const auto& state : copy->states) {
        ASSERT_EQ(state.values.size(), 2u);
        const float n = *state.values[1].As<float>();
        // Strictly greater rules out repeats and reordering but allows gaps, so a skipped state
        // does not fail the test.
        EXPECT_GT(n, previous) << "states come in the order they were sent";
        EXPECT_EQ(*state.values[0].As<Vector3>(), Vector3(n, 0, 0));
        EXPECT_GE(state.info.timestamp, previousTime);
        EXPECT_EQ(state.info.sender, 1);
        previous = n;
        previousTime = state.info.timestamp;
    }
    // The timestamp is on the shared network time, so b can compare it with its own clock; half a
    // second leaves room for delivery.
    EXPECT_NEAR(copy->states.back().info.timestamp, b.client.Time(), 0.5);
    EXPECT_TRUE(a.View(view->ViewId())->states.empty()) << "the owner does not hear its own states";

    // A copy that is not the owner writes nothing.
    bool bWrote = false;
    copy->writer = [&](NetStream&) { bWrote = true; };
    // The writer is in place on b's copy, and this long pump gives it ample chance to be called.
    net.Pump(100);
    EXPECT_FALSE(bWrote);
}

TEST_F(RoomService, ClientsAgreeOnTheNetworkTime) {
    Peer& a = net.NewPeer();
    Peer& b = net.NewPeer();
    ASSERT_TRUE(net.Connect(a));
    ASSERT_TRUE(net.Connect(b));
    // The estimate rests on repeated measurements, so both clients must have several before they
    // are compared.
    ASSERT_TRUE(Wait([&] { return a.client.TimeSamples() >= 5 && b.client.TimeSamples() >= 5; }));
    // The three clocks are read one right after another with no pumping between, because the time
    // that passes between readings counts against the tolerance of 0.005.
    const double ta = a.client.Time();
    const double tb = b.client.Time();
    const double ts = net.Server().Now();
    EXPECT_NEAR(ta, tb, 0.005);
    EXPECT_NEAR(ta, ts, 0.005);
    EXPECT_GE(a.client.Ping(), 0);
    EXPECT_LT(a.client.Ping(), 100);
}

TEST(RoomServiceTimeout, AKilledClientIsSeenAsLeft) {
    Log::SetEcho(false);
    // The server's transport timeout is what notices a crashed client: short here, and waited for with room.
    auto config = NetFixture::DefaultConfig();
    // Must be set before the fixture is built from the configuration.
    config.timeoutMs = 2000;
    NetFixture net(config);
    ASSERT_TRUE(net.Started());
    Peer& a = net.NewPeer();
    Peer& b = net.NewPeer();
    for (Peer* p : {&a, &b}) {
        ASSERT_TRUE(net.Connect(*p));
        p->client.JoinOrCreateRoom("kill");
        ASSERT_TRUE(net.PumpUntil([&] { return p->client.InRoom(); }));
    }
    NetView* bRacer = b.client.Instantiate("Racer", {}, {});
    ASSERT_TRUE(net.PumpUntil([&] { return a.View(bRacer->ViewId()) != nullptr; }));
    // Unlike Disconnect, this leaves the server believing in the connection until its timeout runs
    // out.
    b.client.AbandonConnection(); // as a crashed process: no word to the server
    // The longer limit must exceed the server timeout, or the wait would give up before the
    // departure can be noticed.
    ASSERT_TRUE(net.PumpUntil([&] { return a.recorder.Has("gone 2"); }, 30));
    // Losing a client by timeout has the same effect on the room as leaving: its objects go and
    // the player count drops.
    EXPECT_TRUE(a.View(bRacer->ViewId())->destroyed);
    EXPECT_EQ(a.client.CurrentRoom()->PlayerCount(), 1);
    Log::SetEcho(true);
}

TEST(RoomServiceCap, TheUserCapRefusesWithItsCause) {
    Log::SetEcho(false);
    auto config = NetFixture::DefaultConfig();
    config.userCap = 2;
    NetFixture net(config);
    ASSERT_TRUE(net.Started());
    Peer& a = net.NewPeer();
    Peer& b = net.NewPeer();
    Peer& c = net.NewPeer();
    ASSERT_TRUE(net.Connect(a));
    ASSERT_TRUE(net.Connect(b));
    // Connects directly because this attempt is meant to be refused: two users are already in,
    // which is the cap.
    ASSERT_TRUE(c.client.Connect("127.0.0.1", net.Server().Port(), "1.1"));
    // Waits for any line at all, so that the comparison below shows the refusal to be the first
    // and only notice, with no "service" before it.
    ASSERT_TRUE(net.PumpUntil([&] { return !c.recorder.lines.empty(); }));
    EXPECT_EQ(c.recorder.lines, std::vector<std::string>{"connect failed 32757"});
    EXPECT_EQ(c.client.State(), NetState::Disconnected);
    EXPECT_EQ(net.Server().Stats().refusedFull.load(), 1u);

    // A place that frees up can be taken.
    a.client.Disconnect();
    // The place is free only once the server has dropped a. Connecting c earlier could be refused
    // again.
    ASSERT_TRUE(net.PumpUntil([&] { return net.Server().PeerCount() == 1; }));
    // The same client that was refused now gets in, so a refusal does not use up the client.
    ASSERT_TRUE(net.Connect(c));
    Log::SetEcho(true);
}

TEST_F(RoomService, OnALossyLineEveryReliableEventStillArrivesOnceAndInOrder) {
    Peer& sender = InRoom("lossy");
    // The loss settings are in force only while the second client connects. The sender joined
    // before, and the rate is back at 0 before any event is raised, so the drops counted at the
    // end require that a connection keeps the rate it was made with.
    Settings::Set("net.loss_percent", 30.0);
    Settings::Set("net.loss_seed", 7);
    Peer& lossy = InRoom("lossy");
    Settings::Set("net.loss_percent", 0.0);
    // Taken after the join, so drops during connecting do not count towards the final check.
    const uint64_t droppedBefore = NetTransport::DroppedDatagrams();
    for (int32_t i = 0; i < 120; ++i) sender.client.RaiseEvent(9, Value(i), EventTarget::Others);
    // At least 120, not exactly, so that a surplus event ends the wait and is then caught by the
    // size check.
    ASSERT_TRUE(Wait([&] { return lossy.recorder.events.size() >= 120; }));
    std::vector<int32_t> got;
    for (const auto& e : lossy.recorder.events)
        if (e.code == 9) got.push_back(e.content.As<int32_t>().value_or(-1));
    // Checked with ASSERT because the loop below indexes 120 entries.
    ASSERT_EQ(got.size(), 120u);
    // Event i must sit at place i, so one lost, doubled or swapped event shows up as a mismatch.
    // Content that is not an integer was stored as -1 and fails here too.
    for (int32_t i = 0; i < 120; ++i) EXPECT_EQ(got[static_cast<size_t>(i)], i);
    EXPECT_GT(NetTransport::DroppedDatagrams(), droppedBefore) << "the line did lose datagrams";
}
