// Hostile peers against the room server: each case pushes on one bound, reads the server's own
// counters to see that it held, and then serves an honest client as if nothing had happened.

#include "tests/net/NetTestSupport.h"

#include "engine/core/Log.h"

#include <enet/enet.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace engine;
using namespace engine::wire;
using namespace nettest;

namespace {

// A client at the ENet level. Serviced, it behaves; once deaf it only flushes what it sends and never
// reads, so nothing the server sends it is acknowledged: a slow or hostile reader.
class EnetClient {
public:
    // Destroying the host sends no disconnect, so the server has to notice by itself that this
    // client is gone.
    ~EnetClient() {
        if (host_) enet_host_destroy(host_);
    }
    // Connects, waits for the transport, sends Hello and waits for Welcome. It must succeed before
    // Send or SendFirstFragment is used, as both rely on the peer it creates.
    bool Greet(NetFixture& net, const std::string& version = "1.1") {
        // No address to listen on, room for one peer, two channels and no bandwidth limits. Send
        // puts reliable messages on channel 0 and the others on channel 1.
        host_ = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = net.Server().Port();
        peer_ = host_ ? enet_host_connect(host_, &address, 2, 0) : nullptr;
        if (!peer_) return false;
        // Ten seconds as both the least and the greatest timeout keeps this end from giving up
        // early on an unanswered packet.
        enet_peer_timeout(peer_, 0, 10000, 10000);
        // The comma expression services this host on every poll and then yields the flag; without
        // it the connect event would never be read.
        if (!net.PumpUntil([&] { return Service(), connected_; })) return false;
        Send(Hello{.version = version, .nickName = "enet"});
        return net.PumpUntil([&] { return Service(), Has<Welcome>(); });
    }
    // Reads what has arrived, answering the transport as a live client does.
    void Service() {
        ENetEvent event;
        // A zero timeout never blocks, and the loop drains whatever is waiting.
        while (host_ && enet_host_service(host_, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) closed_ = true;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                Message m;
                std::string_view bytes(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength);
                // Bytes that do not decode are skipped without a sign, so the counts cover
                // readable messages only. The packet is freed below either way, because a received
                // packet belongs to the receiver.
                if (WireMessage::Decode(bytes, WireLimits::kMaxServerMessageBytes, m) == DecodeResult::Ok)
                    received_.push_back(std::move(m));
                enet_packet_destroy(event.packet);
            }
        }
    }
    void Send(const Message& message, bool reliable = true) {
        const std::string bytes = WireMessage::Encode(message);
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(),
                                                reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
        // ENet takes the packet over only when the send succeeds, so a failed one is destroyed
        // here.
        if (enet_peer_send(peer_, reliable ? 0 : 1, packet) != 0) enet_packet_destroy(packet);
        // Flushing sends what is queued without reading anything. A client that calls Send but not
        // Service therefore stays deaf.
        enet_host_flush(host_);
    }
    // Sends only the first fragment of a reliable message of totalLength bytes: the rest never comes.
    void SendFirstFragment(uint32_t totalLength) {
        const uint32_t fragmentLength = 1000;
        // With null data ENet allocates the length without copying anything in; the content does
        // not matter here.
        ENetPacket* packet = enet_packet_create(nullptr, totalLength, ENET_PACKET_FLAG_RELIABLE);
        ENetChannel& channel = peer_->channels[0];
        ENetProtocol command{};
        command.header.command = static_cast<enet_uint8>(ENET_PROTOCOL_COMMAND_SEND_FRAGMENT) |
                                 static_cast<enet_uint8>(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE);
        command.header.channelID = 0;
        // The number that the next reliable command on this channel will carry, in network byte
        // order like the other wide fields.
        command.sendFragment.startSequenceNumber =
            ENET_HOST_TO_NET_16(static_cast<enet_uint16>(channel.outgoingReliableSequenceNumber + 1));
        command.sendFragment.dataLength = ENET_HOST_TO_NET_16(static_cast<enet_uint16>(fragmentLength));
        // Rounded up: 60000 bytes are announced as 60 fragments, and 1048576 as 1049.
        command.sendFragment.fragmentCount = ENET_HOST_TO_NET_32((totalLength + fragmentLength - 1) / fragmentLength);
        command.sendFragment.fragmentNumber = 0;
        command.sendFragment.totalLength = ENET_HOST_TO_NET_32(totalLength);
        command.sendFragment.fragmentOffset = 0;
        enet_peer_queue_outgoing_command(peer_, &command, packet, 0, static_cast<enet_uint16>(fragmentLength));
        enet_host_flush(host_);
    }
    template <class T> bool Has() const { return CountOf<T>() > 0; }
    template <class T> int CountOf() const {
        int n = 0;
        for (const auto& m : received_) n += std::holds_alternative<T>(m) ? 1 : 0;
        return n;
    }
    // Turns true only when Service reads the disconnect event, so a test waiting for it must keep
    // servicing.
    bool Closed() const { return closed_; }

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    bool closed_ = false;
    std::vector<Message> received_;
};

// Server configs with one bound made small; the transport timeout long, so only the bound can act.
server::RoomServerConfig Config(const std::function<void(server::RoomServerConfig&)>& change) {
    auto config = NetFixture::DefaultConfig();
    // Set before the change is applied, so a case can still choose its own timeout.
    config.timeoutMs = 10000;
    change(config);
    return config;
}

// Holds no network of its own: every case builds a NetFixture with its own limits and passes it to
// these static helpers.
class HostilePeer : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    void TearDown() override { Log::SetEcho(true); }

    // Returns a reference, so it cannot use ASSERT; a failed connect or join is recorded and the
    // case goes on. The number of places matters beyond the player cap, as a member's share of the
    // room's bounds depends on it.
    static Peer& InRoom(NetFixture& net, const std::string& room, int maxPlayers = 4) {
        Peer& p = net.NewPeer();
        EXPECT_TRUE(net.Connect(p));
        p.client.JoinOrCreateRoom(room, {.maxPlayers = maxPlayers});
        EXPECT_TRUE(net.PumpUntil([&] { return p.client.InRoom(); }));
        return p;
    }
    // The raw counterpart of InRoom: messages are written directly, so a case can send what the
    // real client would not.
    static RawClient& RawInRoom(NetFixture& net, const std::string& room, int maxPlayers = 4) {
        RawClient& raw = net.NewRaw();
        EXPECT_TRUE(net.Greet(raw));
        raw.Send(JoinOrCreate{.name = room, .options = {.maxPlayers = maxPlayers}});
        EXPECT_TRUE(net.PumpUntil([&] { return raw.Last<Joined>() != nullptr; }));
        return raw;
    }
    // An honest client is still served: it connects, makes a room, and sees an object of its own.
    static void ServesAnHonestClient(NetFixture& net) {
        // Two clients are needed, since the proof is that one sees the other's object. They take
        // two more connections, so a case with a cap per address must let its earlier peers go
        // first.
        Peer& honest = InRoom(net, "honest-afterwards", 2);
        ASSERT_TRUE(honest.client.InRoom());
        Peer& other = InRoom(net, "honest-afterwards", 2);
        NetView* racer = honest.client.Instantiate("Racer", {}, {});
        ASSERT_NE(racer, nullptr);
        EXPECT_TRUE(net.PumpUntil([&] { return other.View(racer->ViewId()) != nullptr; }));
    }
    // Default values are nil and take about a byte each on the wire, so 4000 of them make a
    // message of roughly 4 KB.
    static ValueList Nils(size_t n) { return ValueList(n); }
};

} // namespace

TEST_F(HostilePeer, JoinAndLeaveInALoopWithoutReadingQueuesNoMoreThanTheBound) {
    NetFixture net(Config([](auto& c) {
        c.peerQueueBytes = 64 * 1024;
        c.backlogGraceMs = 200;
    }));
    ASSERT_TRUE(net.Started());
    Peer& owner = InRoom(net, "big");
    NetView* racer = owner.client.Instantiate("Racer", {}, {});
    // Twenty kept calls of 2000 characters hold 40,000 bytes of text alone, so passing 40,000
    // stored bytes shows that all of them were kept.
    for (int i = 0; i < 20; ++i)
        owner.client.Rpc(racer->ViewId(), "Lobby", RpcTarget::OthersBuffered, {Value(std::string(2000, 'x'))});
    ASSERT_TRUE(net.PumpUntil([&] { return net.Server().Stats().storedBytes.load() > 40000; }));

    EnetClient deaf;
    // Greet is the last time this client is serviced; from here on it only sends.
    ASSERT_TRUE(deaf.Greet(net));
    // Each join asks for a replay of the stored calls and each leave makes the next join possible.
    // Forty rounds would come to about 1.6 MB, against a ceiling of 256 KB checked below.
    for (int i = 0; i < 40; ++i) {
        deaf.Send(JoinRoom{.name = "big"});
        deaf.Send(LeaveRoom{});
    }
    const auto& stats = net.Server().Stats();
    ASSERT_TRUE(net.PumpUntil([&] { return stats.kickedBacklog.load() >= 1; }));
    // Forty replays of 40 KB were asked for; what was queued never passed four times the bound.
    EXPECT_LE(stats.peakPeerQueuedBytes.load(), 4u * 64 * 1024);
    // Closing the peer must also release what was queued for it, not just stop adding to it.
    EXPECT_TRUE(net.PumpUntil([&] { return stats.queuedBytes.load() < 16 * 1024; }));

    // A late joiner still receives the twenty kept calls: dropping the deaf client cost the room
    // none of its state.
    Peer& late = InRoom(net, "big");
    ASSERT_TRUE(
        net.PumpUntil([&] { return late.View(racer->ViewId()) && late.View(racer->ViewId())->calls.size() == 20; }));
    ServesAnHonestClient(net);
}

TEST_F(HostilePeer, ASlowReaderUnderAFloodIsSkippedThenClosedWhileOthersGetEverything) {
    NetFixture net(Config([](auto& c) {
        c.peerQueueBytes = 32 * 1024;
        c.backlogGraceMs = 200;
    }));
    ASSERT_TRUE(net.Started());
    Peer& reader = InRoom(net, "flood");
    RawClient& flooder = RawInRoom(net, "flood");
    EnetClient slow;
    ASSERT_TRUE(slow.Greet(net));
    slow.Send(JoinRoom{.name = "flood"});
    // All three are in before the flood starts. The join order also fixes the actor numbers used
    // below: reader 1, flooder 2, slow 3.
    ASSERT_TRUE(net.PumpUntil(
        [&] { return net.Server().RoomCount() == 1 && reader.client.CurrentRoom()->PlayerCount() == 3; }));

    const int32_t id = NetIds::FirstOf(2);
    flooder.Send(Instantiate{.viewId = id, .path = "Racer"});
    ASSERT_TRUE(net.PumpUntil([&] { return reader.View(id) != nullptr; }));
    const auto& stats = net.Server().Stats();
    // Twenty rounds of ten make 200 calls of 1000 characters and 200 states of 500, about 300 KB
    // for a reader allowed 32 KB.
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 10; ++i) {
            flooder.Send(Rpc{.viewId = id, .audience = 0, .method = "Hit", .args = {Value(std::string(1000, 'h'))}});
            flooder.Send(
                StreamBatch{.sendTime = 0, .entries = {{.viewId = id, .values = {Value(std::string(500, 's'))}}}},
                false);
        }
        // Pumping between rounds lets the honest reader drain its queue, so only the slow one
        // builds up a backlog.
        net.Pump(5);
    }
    ASSERT_TRUE(net.PumpUntil([&] { return stats.kickedBacklog.load() >= 1; }));
    // States are sent unreliably and may be left out for a peer that is behind; calls may not,
    // which is why the reader's count is checked exactly.
    EXPECT_GT(stats.skippedStreams.load(), 0u);
    EXPECT_LE(stats.peakPeerQueuedBytes.load(), 4u * 32 * 1024);
    // The reader that reads lost no call, and stays.
    ASSERT_TRUE(net.PumpUntil([&] { return reader.View(id)->calls.size() == 200; }));
    // Actor 3 is the slow client, so the rest of the room was told that it left.
    EXPECT_TRUE(net.PumpUntil([&] { return reader.recorder.Has("gone 3"); }));
    EXPECT_TRUE(reader.client.InRoom());
    ServesAnHonestClient(net);
}

TEST_F(HostilePeer, NilHeavyObjectsAreKeptAsTheirEncodedBytesWithinTheSendersShare) {
    NetFixture net(Config([](auto& c) { c.roomObjectBytes = 64 * 1024; }));
    ASSERT_TRUE(net.Started());
    Peer& owner = InRoom(net, "nil", 2);
    RawClient& raw = RawInRoom(net, "nil", 2);
    for (int i = 0; i < 40; ++i)
        raw.Send(Instantiate{.viewId = NetIds::FirstOf(2) + i, .path = "Racer", .data = Nils(4000)});
    // Each request ends either as a refusal to the sender or as an object on the owner's side, so
    // a sum of 40 means that all are settled.
    ASSERT_TRUE(net.PumpUntil([&] { return raw.CountOf<Refused>() + static_cast<int>(owner.views.size()) >= 40; }));
    // Each member holds at most half of the room's 64 KB: eight objects of 4 KB. Held decoded, each nil
    // would have cost 56 bytes, 1.8 MB for these eight.
    EXPECT_EQ(owner.views.size(), 8u);
    EXPECT_EQ(raw.CountOf<Refused>(), 32);
    // Each refused object is also reported as destroyed to its sender, which may already have made
    // it locally.
    EXPECT_EQ(raw.CountOf<Destroyed>(), 32);
    EXPECT_EQ(raw.Last<Refused>()->cause, NetCause::kLimitReached);
    // Half the room's 64 KB, with 1 KB to spare for what else is stored.
    EXPECT_LE(net.Server().Stats().storedBytes.load(), 32u * 1024 + 1024);
    ServesAnHonestClient(net);
}

TEST_F(HostilePeer, PastTheMemoryBudgetNewRoomsAndJoinsAreRefusedWithTheUserCapCause) {
    NetFixture net(Config([](auto& c) { c.memoryBudgetBytes = 40 * 1024; }));
    ASSERT_TRUE(net.Started());
    // A room with one place gives this client the whole share, so the member limit does not get in
    // before the memory budget.
    RawClient& raw = RawInRoom(net, "fill", 1);
    // Eight objects of 4000 nils make about 32,000 bytes, enough to pass the 30,000 waited for
    // next.
    for (int i = 0; i < 8; ++i)
        raw.Send(Instantiate{.viewId = NetIds::FirstOf(1) + i, .path = "Racer", .data = Nils(4000)});
    ASSERT_TRUE(net.PumpUntil([&] { return net.Server().Stats().storedBytes.load() > 30000; }));
    net.Pump(30); // a check of the peers measures the memory
    Peer& late = net.NewPeer();
    ASSERT_TRUE(net.Connect(late));
    late.client.CreateRoom("another");
    // Waits for either outcome, so an unexpected success fails at the next check instead of
    // running out the wait.
    ASSERT_TRUE(net.PumpUntil([&] { return late.recorder.Has("created") || late.recorder.lastCause >= 0; }));
    EXPECT_TRUE(late.recorder.Has("create failed 32757"));
    EXPECT_EQ(net.Server().Stats().refusedMemory.load(), 1u);

    // The only member leaves and the stored bytes fall to zero. The budget must be free again
    // before the honest client can make its room.
    raw.Send(LeaveRoom{});
    ASSERT_TRUE(net.PumpUntil([&] { return net.Server().Stats().storedBytes.load() == 0; }));
    ServesAnHonestClient(net);
}

TEST_F(HostilePeer, FragmentsNeverFinishedAreBoundedByTheIncomingLimitAndTimeOut) {
    NetFixture net(Config([](auto& c) { c.fragmentTimeoutMs = 300; }));
    ASSERT_TRUE(net.Started());
    EnetClient attacker;
    ASSERT_TRUE(attacker.Greet(net));
    attacker.SendFirstFragment(1024 * 1024); // past the incoming limit: never even held
    // Five messages announce 300,000 bytes between them but deliver only 1000 each, so they stay
    // incomplete.
    for (int i = 0; i < 5; ++i) attacker.SendFirstFragment(60000);
    const auto& stats = net.Server().Stats();
    // The client keeps answering the transport during these waits, so the fragment timeout is what
    // closes it and not silence.
    ASSERT_TRUE(net.PumpUntil([&] { return attacker.Service(), stats.incomingWaitingBytes.load() > 0; }));
    ASSERT_TRUE(net.PumpUntil([&] { return attacker.Service(), stats.kickedStalled.load() >= 1; }));
    // ENet holds at most twice the incoming limit for a client, plus the message that crossed it.
    EXPECT_LE(stats.peakIncomingWaitingBytes.load(), 3u * WireLimits::kMaxClientMessageBytes + 4096);
    EXPECT_TRUE(net.PumpUntil([&] { return attacker.Service(), attacker.Closed(); }));
    // The held fragments must be released along with the connection.
    EXPECT_TRUE(net.PumpUntil([&] { return stats.incomingWaitingBytes.load() == 0; }));
    ServesAnHonestClient(net);
}

TEST_F(HostilePeer, CostlyMessagesArePaidForByTheirSize) {
    NetFixture net(Config([](auto& c) { c.maxMessagesPerSecond = 200; }));
    ASSERT_TRUE(net.Started());
    Peer& owner = InRoom(net, "cost");
    NetView* racer = owner.client.Instantiate("Racer", {}, {});
    RawClient& raw = RawInRoom(net, "cost");
    // The raw client has seen the object, so its calls below name one that exists in the room.
    ASSERT_TRUE(net.PumpUntil([&] { return raw.Last<Instantiated>() != nullptr; }));
    const auto& stats = net.Server().Stats();
    // Taken after both clients have joined, so their setup does not count as work of the flood.
    const uint64_t workBefore = stats.workUnits.load();
    const auto start = std::chrono::steady_clock::now();

    // Calls of many small lists and changes to a large table: small on the wire, costly to handle.
    ValueList lists(2000, Value(ValueList{}));
    ValueTable table;
    for (int i = 0; i < 1500; ++i) table["k" + std::to_string(i)] = Value(int32_t{i});
    for (int i = 0; i < 100; ++i) {
        raw.Send(Rpc{.viewId = racer->ViewId(), .audience = 0, .method = "Lists", .args = lists});
        // The first round sets 1500 properties; the later ones change a single key of what is
        // meant to be a large table.
        raw.Send(SetRoomProps{.props = i == 0 ? table : ValueTable{{"n", Value(int32_t{i})}}});
    }
    ASSERT_TRUE(net.PumpUntil([&] { return stats.messagesIn.load() >= 200 + 10; }));
    net.Pump(20);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // What was let in stays within the burst, the refill over the time taken and one message's cost.
    EXPECT_LE(static_cast<double>(stats.workUnits.load() - workBefore), 2 * 200 + 200 * seconds + 200);
    EXPECT_GE(stats.droppedRateLimited.load(), 150u);
    // Of the hundred calls sent, fewer than thirty reached the owner, so the limit acts before a
    // call is passed on.
    EXPECT_LT(owner.View(racer->ViewId())->calls.size(), 30u);
    ServesAnHonestClient(net);
}

TEST_F(HostilePeer, IdleGreetedClientsAreClosedAndEachAddressHasItsCap) {
    NetFixture net(Config([](auto& c) {
        // A client outside any room gets the shorter time, one inside a room the longer. Both are
        // far below the ten-second transport timeout, so they act first.
        c.lobbyTimeoutMs = 200;
        c.idleTimeoutMs = 400;
        c.maxPerAddress = 3;
    }));
    ASSERT_TRUE(net.Started());
    RawClient& lobby = net.NewRaw(); // greets and joins nothing
    ASSERT_TRUE(net.Greet(lobby));
    RawClient& silent = RawInRoom(net, "idle"); // joins and then says nothing
    RawClient& third = net.NewRaw();
    ASSERT_TRUE(net.Greet(third));
    third.Send(JoinOrCreate{.name = "idle"});
    RawClient& fourth = net.NewRaw(); // one more from the same address
    // It only opens the connection and sends no greeting: the refusal comes at connect time, while
    // the three earlier clients still hold the address's places.
    ASSERT_TRUE(fourth.Open(net.Server().Port()));
    ASSERT_TRUE(net.PumpUntil([&] { return fourth.closed; }));
    EXPECT_EQ(fourth.closeCause, static_cast<uint32_t>(NetCause::kTooManyUsers));
    EXPECT_EQ(net.Server().Stats().refusedAddress.load(), 1u);

    // The third client joined a room and then fell silent, so it goes the same way as the second.
    ASSERT_TRUE(net.PumpUntil([&] { return lobby.closed && silent.closed && third.closed; }));
    EXPECT_EQ(lobby.closeCause, static_cast<uint32_t>(NetCause::kKicked));
    EXPECT_EQ(silent.closeCause, static_cast<uint32_t>(NetCause::kKicked));
    // One count covers both reasons: the client that stayed in the lobby and the two that idled in
    // a room.
    EXPECT_EQ(net.Server().Stats().kickedIdle.load(), 3u);
    // The honest client and its partner come from the same address and would meet the cap while
    // old peers are still counted.
    ASSERT_TRUE(net.PumpUntil([&] { return net.Server().PeerCount() == 0; }));
    ServesAnHonestClient(net);
}

TEST_F(HostilePeer, ActorNumbersAreReusedAndTheMasterKeepsItsPlace) {
    NetFixture net;
    ASSERT_TRUE(net.Started());
    Peer& first = InRoom(net, "cycle", 8);
    RawClient& cycler = net.NewRaw();
    ASSERT_TRUE(net.Greet(cycler));
    // The first client stays in the room throughout, so it exists for each of the fifty joins.
    for (int i = 0; i < 50; ++i) {
        cycler.Send(JoinRoom{.name = "cycle"});
        cycler.Send(LeaveRoom{});
    }
    ASSERT_TRUE(net.PumpUntil([&] { return cycler.CountOf<Left>() == 50; }));
    for (const auto& m : cycler.received)
        if (const auto* joined = std::get_if<Joined>(&m)) {
            // A number freed by leaving is handed out again at once; otherwise the joins would
            // count up to 51.
            EXPECT_EQ(joined->actor, 2);
        }

    // The master leaves: actor 2 takes over; a joiner given the freed number 1 does not take its place.
    Peer& second = InRoom(net, "cycle", 8);
    // The cycler has left for good, so its number 2 is free for this client.
    EXPECT_EQ(second.client.LocalPlayer().actor, 2);
    first.client.LeaveRoom();
    ASSERT_TRUE(net.PumpUntil([&] { return second.client.IsMasterClient(); }));
    Peer& third = InRoom(net, "cycle", 8);
    EXPECT_EQ(third.client.LocalPlayer().actor, 1);
    EXPECT_EQ(third.client.MasterActor(), 2);
    EXPECT_TRUE(second.client.IsMasterClient());
    ServesAnHonestClient(net);
}

TEST_F(HostilePeer, AStrayRoomObjectIdCannotLeaveLaterMastersWithoutIds) {
    NetFixture net;
    ASSERT_TRUE(net.Started());
    RawClient& master = RawInRoom(net, "ids", 4);
    const auto before = net.Server().Stats().droppedUnauthorized.load();
    // One ID is the last below kPerActor and the other lies beyond it. The server counts both as
    // unauthorized, although the sender is the master.
    master.Send(Instantiate{.viewId = NetIds::kPerActor - 1, .roomOwned = true, .path = "Block"});
    master.Send(Instantiate{.viewId = NetIds::kPerActor + 5, .roomOwned = true, .path = "Block"});
    ASSERT_TRUE(net.PumpUntil([&] { return net.Server().Stats().droppedUnauthorized.load() == before + 2; }));
    Peer& next = InRoom(net, "ids", 4);
    // Sent only after the next client is in, so the room lives on and has someone to take over as
    // master.
    master.Send(LeaveRoom{});
    ASSERT_TRUE(net.PumpUntil([&] { return next.client.IsMasterClient(); }));
    NetView* block = next.client.InstantiateRoomObject("Block", {}, {});
    ASSERT_NE(block, nullptr);
    // Room object IDs still begin at 1 for the new master, so the high ID tried before left no
    // mark on the numbering.
    EXPECT_EQ(block->ViewId(), 1);
    Peer& joiner = InRoom(net, "ids", 4);
    // The object reaches someone who joined after it was made, so the server did keep it.
    EXPECT_TRUE(net.PumpUntil([&] { return joiner.View(1) != nullptr; }));
}

TEST_F(HostilePeer, EachMemberHasItsShareOfTheRoomsBoundsAndHearsWhenItIsRefused) {
    NetFixture net(Config([](auto& c) {
        c.roomObjects = 8;
        c.roomBufferedCalls = 8;
    }));
    ASSERT_TRUE(net.Started());
    Peer& owner = InRoom(net, "share", 4); // four places: two objects and two kept calls each
    RawClient& greedy = RawInRoom(net, "share", 4);
    // Two objects fit the share and the third is refused. The calls that follow name the first
    // object, which was accepted, so they meet only the limit on kept calls.
    for (int i = 0; i < 3; ++i) greedy.Send(Instantiate{.viewId = NetIds::FirstOf(2) + i, .path = "Racer"});
    for (int i = 0; i < 3; ++i)
        greedy.Send(Rpc{.viewId = NetIds::FirstOf(2), .audience = 0, .buffered = true, .method = "Keep"});
    ASSERT_TRUE(net.PumpUntil([&] { return greedy.CountOf<Refused>() == 2; }));
    const auto& stats = net.Server().Stats();
    EXPECT_EQ(stats.refusedRequests.load(), 2u);
    // One of the two refusals was for the buffer, the other for the object.
    EXPECT_EQ(stats.bufferRefused.load(), 1u);
    EXPECT_EQ(greedy.Last<Destroyed>()->viewId, NetIds::FirstOf(2) + 2);
    // Requests are answered in the order sent, so the refusal of the call comes after that of the
    // object.
    EXPECT_EQ(static_cast<MsgType>(greedy.Last<Refused>()->request), MsgType::Rpc);

    // The owner's share is untouched by the greedy member.
    NetView* a = owner.client.Instantiate("Racer", {}, {});
    NetView* b = owner.client.Instantiate("Racer", {}, {});
    owner.client.Rpc(a->ViewId(), "Mine", RpcTarget::OthersBuffered);
    owner.client.Rpc(b->ViewId(), "Mine", RpcTarget::OthersBuffered);
    Peer& late = InRoom(net, "share", 4);
    // The call on the second object was sent last, so its arrival means that the owner's earlier
    // requests have been handled too.
    ASSERT_TRUE(net.PumpUntil(
        [&] { return late.View(a->ViewId()) && late.View(b->ViewId()) && late.View(b->ViewId())->calls.size() == 1; }));
    // Two objects from each of the two members; the refused one is not replayed.
    EXPECT_EQ(late.views.size(), 4u);
    EXPECT_EQ(late.View(NetIds::FirstOf(2))->calls.size(), 2u);
    // Still two: nothing the owner asked for was refused.
    EXPECT_EQ(stats.refusedRequests.load(), 2u);
}

TEST_F(HostilePeer, OnlyTheMasterOpensClosesShowsOrHidesTheRoom) {
    NetFixture net;
    ASSERT_TRUE(net.Started());
    Peer& master = InRoom(net, "flags", 4);
    RawClient& other = RawInRoom(net, "flags", 4);
    const auto before = net.Server().Stats().droppedUnauthorized.load();
    other.Send(SetRoomFlags{.open = 0, .visible = 0});
    ASSERT_TRUE(net.PumpUntil([&] { return other.Last<Refused>() != nullptr; }));
    EXPECT_EQ(other.Last<Refused>()->cause, NetCause::kNotMaster);
    EXPECT_EQ(net.Server().Stats().droppedUnauthorized.load(), before + 1);
    // Gives a wrongly accepted change time to reach the master before the room is found still
    // open.
    net.Pump(20);
    EXPECT_TRUE(master.client.CurrentRoom()->IsOpen());

    Peer& random = net.NewPeer();
    ASSERT_TRUE(net.Connect(random));
    // A random join needs a room that is open and listed, so getting in shows that neither flag
    // was changed.
    random.client.JoinRandomRoom();
    ASSERT_TRUE(net.PumpUntil([&] { return random.client.InRoom(); }));
    master.client.SetRoomOpen(false);
    // The master's own change does go through, and the other members hear of it.
    ASSERT_TRUE(net.PumpUntil([&] { return !random.client.CurrentRoom()->IsOpen(); }));
}

TEST_F(HostilePeer, TheHttpSideBoundsRequestsAndSlowConnectionsDoNotStallIt) {
    NetFixture net(Config([](auto& c) {
        // Port 0 lets the system choose a free port, which is read back from the server below.
        c.httpPort = 0;
        c.httpTimeoutMs = 300;
        c.httpMaxConnections = 16;
    }));
    ASSERT_TRUE(net.Started());
    const int port = net.Server().HttpPort();
    const auto& stats = net.Server().Stats();

    // Connections that send half a request hold a slot each, nothing more.
    std::vector<int> slow;
    // Forty connections against sixteen slots, so they cannot all be held at once.
    for (int i = 0; i < 40; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        // The request has no line end and so stays incomplete. MSG_NOSIGNAL turns a connection
        // already closed by the server into an error return instead of a signal that would end the
        // test.
        ASSERT_GT(send(fd, "GET /pro", 8, MSG_NOSIGNAL), 0);
        slow.push_back(fd);
    }
    httplib::Client http("127.0.0.1", port);
    auto probe = http.Get("/probe.html");
    // A full request is answered while the slow connections are still open on this side.
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->status, 200);

    struct Case {
        const char* what;
        std::function<httplib::Result()> ask;
        int status;
    };
    httplib::Headers many;
    for (int i = 0; i < 100; ++i) many.emplace("X-Filler-" + std::to_string(i), "1");
    const std::vector<Case> cases = {
        {"a body past the limit", [&] { return http.Post("/stats", std::string(8192, 'b'), "text/plain"); }, 413},
        {"a header past the limit",
         [&] {
             return http.Get("/stats", {{"X-Big", std::string(10000, 'h')}});
         },
         431},
        {"too many headers", [&] { return http.Get("/stats", many); }, 431},
        {"a request line past the limit", [&] { return http.Get("/" + std::string(3000, 'p')); }, 414},
        {"another method on a served path", [&] { return http.Post("/stats", "x", "text/plain"); }, 405},
        {"a path that only matches as a pattern", [&] { return http.Get("/probeXhtml"); }, 404},
        {"a path with more after it", [&] { return http.Get("/stats/more"); }, 404},
    };
    // A result must exist before its status is read: each refusal has to be a proper HTTP answer,
    // not a dropped connection.
    for (const Case& c : cases) {
        auto res = c.ask();
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what;
    }
    // At least, not exactly, because slow connections that were turned away may be counted as
    // well.
    EXPECT_GE(stats.httpRefused.load(), cases.size());

    // The slow ones run out of time (or made room for newer ones) and are closed by the server; the side
    // still answers, with the query string ignored.
    auto closedByServer = [](int fd) {
        char buffer[256];
        ssize_t n;
        // Reads off any answer first, without blocking. Zero then means an orderly close; an error
        // counts as closed too, unless it only says that nothing has arrived yet.
        while ((n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
        }
        return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    };
    EXPECT_TRUE(net.PumpUntil([&] { return std::all_of(slow.begin(), slow.end(), closedByServer); }));
    // More than the listed cases can explain, so the slow connections were counted as refused too.
    EXPECT_GT(stats.httpRefused.load(), cases.size());
    for (int fd : slow) close(fd);
    auto time = http.Get("/servertimeGP.php?nocache=1");
    ASSERT_TRUE(time);
    EXPECT_EQ(time->status, 200);
    ServesAnHonestClient(net);
}

TEST_F(HostilePeer, PastItsLoadBudgetTheServerRefusesNewConnectionsWithTheUserCapCause) {
    // A budget so small that practically any measured load exceeds it.
    NetFixture net(Config([](auto& c) { c.loadBudget = 1e-9; }));
    ASSERT_TRUE(net.Started());
    // The load has to be measured before it can refuse anyone, so the connection waits for that.
    ASSERT_TRUE(net.PumpUntil([&] { return net.Server().Load() > 1e-9; }));
    Peer& late = net.NewPeer();
    // The call only starts the attempt and returns true; the refusal arrives later as a recorded
    // event.
    ASSERT_TRUE(late.client.Connect("127.0.0.1", net.Server().Port(), "1.1"));
    ASSERT_TRUE(net.PumpUntil([&] { return !late.recorder.lines.empty(); }));
    // Compared with the whole list: the failure is the only event, with no connection reported
    // before it.
    EXPECT_EQ(late.recorder.lines, std::vector<std::string>{"connect failed 32757"});
    EXPECT_GE(net.Server().Stats().refusedBusy.load(), 1u);
}

TEST_F(HostilePeer, PeerTextsAreLoggedEscapedAndAPeersLinesAreRateLimited) {
    NetFixture net;
    ASSERT_TRUE(net.Started());
    // Drops earlier entries, as every line left in the log is examined below.
    Log::Clear();
    RawClient& raw = net.NewRaw();
    ASSERT_TRUE(raw.Open(net.Server().Port()));
    ASSERT_TRUE(net.PumpUntil([&] { return raw.connected; }));
    raw.Send(Hello{.version = "1.1", .nickName = "evil\nroomserver: forged line\x1b[2J"});
    raw.Send(JoinOrCreate{.name = "room\r\nforged"});
    // The join follows the greeting on the same connection, so its answer means that both texts
    // have been handled.
    ASSERT_TRUE(net.PumpUntil([&] { return raw.Last<Joined>() != nullptr; }));
    bool escaped = false;
    for (const auto& entry : Log::Entries()) {
        EXPECT_EQ(entry.text.find('\n'), std::string::npos) << entry.text;
        EXPECT_EQ(entry.text.find('\x1b'), std::string::npos) << entry.text;
        // The control characters must appear as visible text: the newline as \x0a and the escape
        // as \x1b, with the rest of the name unchanged.
        escaped = escaped || entry.text.find("evil\\x0aroomserver: forged line\\x1b[2J") != std::string::npos;
    }
    EXPECT_TRUE(escaped);

    for (int i = 0; i < 500; ++i) raw.Send(Rpc{.viewId = 12345, .audience = 9, .method = "Bad"});
    // The counter takes in all 500 bad messages, so nothing is still on its way when the log lines
    // are counted.
    ASSERT_TRUE(net.PumpUntil([&] { return net.Server().Stats().droppedMalformed.load() >= 500; }));
    // At most 25 lines for 500 drops: the limit holds back the logging, not the counting.
    EXPECT_LE(Log::Count("dropped a message from client"), 25);
    ServesAnHonestClient(net);
}
