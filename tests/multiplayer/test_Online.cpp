// The game client against a room server on loopback, with raw peers in the room: the master's start, the
// follower's start, forged events and properties, the refused connect (ccu mode), a server killed in the
// lobby. The room server runs in this process (or as a process for the kill), serviced between frames.

#include "tests/multiplayer/MultiplayerFixture.h"
#include "tests/net/NetTestSupport.h"

#include "game/foundation/PseodoRandom.h"
#include "game/profile/AvatarController.h"

#include <csignal>
#include <limits>

using namespace mptest;
using engine::NetClient;
using engine::Value;
using engine::ValueList;

namespace {

// Runs the game and the other parties of a room on one thread. Serve names who needs servicing,
// and Until and Pump then service them before every frame; without that neither the server nor the
// raw peers would make progress while the game waits.
class OnlineTest : public MultiplayerTest {
protected:
    // The server is captured by reference and the peers as raw pointers. Both are locals of the
    // test body while service_ belongs to the fixture, so it must not be called once the body has
    // returned.
    void Serve(nettest::NetFixture& net, std::vector<nettest::Peer*> peers) {
        service_ = [&net, peers] {
            net.Server().Service(0);
            for (nettest::Peer* p : peers) p->client.Service();
        };
    }
    // The condition is tested before any servicing, so one that already holds returns without
    // running a frame. A false result means the wall-clock bound passed.
    bool Until(const std::function<bool()>& done, double seconds = 30) { return FramesUntil(done, seconds, service_); }
    // Runs a fixed number of frames, for checks that something did not happen and therefore have
    // no condition to wait for.
    void Pump(int frames) {
        for (int i = 0; i < frames; ++i) {
            service_();
            Frames(1);
        }
    }
    // Must come before the game connects. With no HTTP port given, the probe's port setting is
    // left as it was.
    void UseServer(uint16_t port, int httpPort = -1) {
        engine::Settings::Set("net.host", "127.0.0.1");
        engine::Settings::Set("net.port", port);
        if (httpPort > 0) engine::Settings::Set("net.http_port", httpPort);
    }
    // Starts as a callable that does nothing, because Pump calls it unchecked and an empty
    // std::function would throw. Tests whose server is a separate process never replace it.
    std::function<void()> service_ = [] {};
};

// Port 0 lets the system choose a free port, which the test then reads back from HttpPort(). A
// userCap of 1 lets a single peer fill the server.
server::RoomServerConfig WithHttp(int userCap = 64) {
    server::RoomServerConfig config = nettest::NetFixture::DefaultConfig();
    config.httpHost = "127.0.0.1";
    config.httpPort = 0;
    config.userCap = userCap;
    return config;
}

// Builds a finish record in the order the handler reads it: the racer's id comes first, the fourth
// value arrives as totalKills (2) and the fifth as totalDeath (0).
ValueList FinishOf(int photonID) {
    return {Value(int32_t{photonID}), Value(int32_t{10}), Value(int32_t{1}),
            Value(int32_t{2}),        Value(int32_t{0}),  Value(42.0f)};
}

} // namespace

TEST_F(OnlineTest, TheMasterStartsAFullRoomAndForgedEventsAreDropped) {
    nettest::NetFixture net;
    ASSERT_TRUE(net.Started());
    nettest::Peer peer;
    Serve(net, {&peer});
    UseServer(net.Server().Port());
    g.Start(2);
    g.game->gameState = State::GAME_LOBBY;
    g.photon->MakeRandomConnection(true); // league 1: "1.1"
    ASSERT_TRUE(Until([&] { return g.photon->myAvatar && NetClient::Main().InRoom(); }));
    EXPECT_TRUE(NetClient::Main().IsMasterClient()) << "no room was open: the game made one";
    EXPECT_EQ(NetClient::Main().CurrentRoom()->MaxPlayers(), 2);

    // The peer must connect with the game's own version text to be matched into its room: Start's
    // default 100 trophies are in league 1, hence "1.1".
    ASSERT_TRUE(peer.client.Connect("127.0.0.1", net.Server().Port(), "1.1"));
    ASSERT_TRUE(Until([&] { return peer.client.State() == engine::NetState::ConnectedToMaster; }));
    peer.client.JoinRandomRoom();
    ASSERT_TRUE(Until([&] { return peer.client.InRoom(); }));
    const int32_t peerActor = peer.client.LocalPlayer().actor;
    // The peer makes this racer itself, so it drives it and the game sees a remote one. Path 2
    // comes back as skinCharacterID 2, and the false in the creation data marks a player, not a
    // bot.
    engine::NetView* peerRacer =
        peer.client.Instantiate(AvatarController::Main()->GenAvatarPath(2), {}, {}, 0, CharAvatar::CreationData(false));
    ASSERT_NE(peerRacer, nullptr);
    ASSERT_TRUE(Until([&] { return g.photon->GetAvatarByPhotonID(peerActor) != nullptr; }));
    CharAvatar* remote = g.photon->GetAvatarByPhotonID(peerActor);
    EXPECT_FALSE(remote->isLocalPlayer);
    EXPECT_EQ(remote->skinCharacterID, 2);
    const int myView = g.photon->myAvatar->GetComponent<engine::PhotonView>()->viewID();
    // The peer may not have the view yet, so its existence is tested before its calls are read.
    ASSERT_TRUE(Until([&] { return peer.View(myView) && !peer.View(myView)->calls.empty(); }));
    EXPECT_EQ(peer.View(myView)->calls[0].method, "SendLobbyData") << "the own racer published its record";
    EXPECT_EQ(peer.View(myView)->calls[0].args[1], Value(g.photon->photonLobbyData.userNameText));

    // Lobby data: from the racer's driver only, in range only.
    engine::Log::Clear();
    // The forged record is aimed at the game's racer and sent ahead of the valid one. Once "Peer"
    // has arrived, the forged name has had its chance to land, so the check after the wait means
    // something.
    PhotonLobbyData forged;
    forged.userNameText = "forged";
    peer.client.Rpc(myView, "SendLobbyData", engine::RpcTarget::Others, forged.ToLobbyArgs());
    PhotonLobbyData own;
    own.userNameText = "Peer";
    own.characterID = 2;
    peer.client.Rpc(peerRacer->ViewId(), "SendLobbyData", engine::RpcTarget::OthersBuffered, own.ToLobbyArgs());
    ASSERT_TRUE(Until([&] { return remote->photonLobbyData.userNameText == "Peer"; }));
    EXPECT_NE(g.photon->myAvatar->photonLobbyData.userNameText, "forged");
    EXPECT_TRUE(LogHas("who does not drive it; dropped"));
    peer.client.Rpc(peerRacer->ViewId(), "SendLobbyData", engine::RpcTarget::Others,
                    {Value(int32_t{1}), Value(int32_t{5})});
    // A refused call changes nothing that could be waited for, so a fixed run of frames gives it
    // time to arrive.
    Pump(20);
    EXPECT_EQ(remote->photonLobbyData.userNameText, "Peer") << "wrong arguments are refused";

    // A start from anyone but the master, and the master's room properties from anyone else, count for nothing.
    engine::Log::Clear();
    // Nine values are enough to hold the seven seeds, so this start is refused for its sender and
    // not for its length.
    peer.client.RaiseEvent(0, Value(std::vector<int32_t>(9, 5)), engine::EventTarget::All);
    peer.client.SetRoomProperties({{"C0", Value(int32_t{2})}});
    ASSERT_TRUE(Until([&] { return LogHas("START_LEVEL from actor " + std::to_string(peerActor)); }));
    // The property was sent after the event, so a few more frames let it arrive too before the
    // level is read.
    Pump(10);
    EXPECT_EQ(g.game->gameState, State::GAME_LOBBY);
    EXPECT_EQ(g.photon->RoomLevel(), std::nullopt) << "\"C0\" as the peer set it is ignored";
    EXPECT_TRUE(LogHas("who is not the master; ignored"));
    // The master writes 1 where the peer wrote 2, so the later check on levelSceneid tells whose
    // value the race used.
    NetClient::Main().SetRoomProperties({{"C0", Value(int32_t{1})}});

    // The lobby's countdown asks again; the room is full: closed, hidden and started a second later.
    g.photon->CheckIfWeCanStartLevel(false);
    EXPECT_FALSE(NetClient::Main().CurrentRoom()->IsOpen());
    // The game's own start and the event's arrival at the peer are separate, so both are awaited
    // before the event is inspected.
    ASSERT_TRUE(Until([&] { return g.photon->isLevelStarted() && !peer.recorder.events.empty(); }));
    EXPECT_EQ(g.game->gameState, State::GAME_PLAY);
    EXPECT_EQ(g.game->levelSceneid, 1);
    EXPECT_EQ(g.photon->roomSizeAtStart, 2);
    const auto& start = peer.recorder.events.back();
    EXPECT_EQ(start.code, 0);
    EXPECT_EQ(start.sender, NetClient::Main().LocalPlayer().actor);
    const auto* content = start.content.Get<std::vector<int32_t>>();
    ASSERT_NE(content, nullptr);
    // Seven seeds are followed by two values for each of the two places: 7 + 2 * 2 = 11.
    ASSERT_EQ(content->size(), 7u + 2 * 2);
    EXPECT_EQ(std::vector<int32_t>(content->begin(), content->begin() + 7), PseodoRandom::seeds())
        << "the master seeds from its own event, as everyone does";

    // Finishes: only from the client that drives the racer, once each; "fp" as the master writes it.
    Level* level = engine::GameObject::Create("Level")->AddComponent<Level>();
    engine::Log::Clear();
    // Four finishes in turn: one for a racer the peer does not drive, one that is no array, a
    // valid one, and the valid one repeated. Only the third may count.
    peer.client.RaiseEvent(2, Value(FinishOf(g.photon->myAvatar->photonID)), engine::EventTarget::All);
    peer.client.RaiseEvent(2, Value(int32_t{3}), engine::EventTarget::All);
    peer.client.RaiseEvent(2, Value(FinishOf(peerActor)), engine::EventTarget::All);
    peer.client.RaiseEvent(2, Value(FinishOf(peerActor)), engine::EventTarget::All);
    // The order is complete after the third event, so the wait can end before the repeated one is
    // handled; the frames that follow let it arrive before the single place is checked.
    ASSERT_TRUE(Until([&] { return g.photon->FinishOrder() == std::vector<int>{peerActor}; }));
    Pump(20);
    EXPECT_EQ(level->placeFinalFix, std::vector<int>{peerActor});
    EXPECT_FALSE(g.photon->myAvatar->hasFinishData);
    EXPECT_TRUE(remote->hasFinishData);
    EXPECT_EQ(remote->totalKills, 2);
    EXPECT_EQ(remote->totalDeath, 0);
    EXPECT_TRUE(LogHas("does not drive it; dropped"));
    EXPECT_TRUE(LogHas("not an array; dropped"));
    EXPECT_TRUE(LogHas("a second FINISH_LEVEL"));
    // This list names an actor twice and comes from a client that is not the master. The result is
    // an empty order, not the genuine one that was there before.
    peer.client.SetRoomProperties({{"fp", Value(std::vector<int32_t>{1, 1})}});
    ASSERT_TRUE(Until([&] { return g.photon->FinishOrder().empty(); })) << "a forged order reads as none";
}

// A raw peer creates the room and is its master, the game joins second and another peer third.
// Starts that must fail come first, then a valid one, then a repeat, all told apart by the log and
// the seeds.
TEST_F(OnlineTest, AFollowerStartsOnTheMastersEventOnly) {
    nettest::NetFixture net;
    ASSERT_TRUE(net.Started());
    nettest::Peer master, other;
    Serve(net, {&master, &other});
    UseServer(net.Server().Port());
    g.Start(3, 500); // league 0: "1.0"; the managers' slow first frame comes before any connection
    ASSERT_TRUE(master.client.Connect("127.0.0.1", net.Server().Port(), "1.0"));
    ASSERT_TRUE(Until([&] { return master.client.State() == engine::NetState::ConnectedToMaster; }));
    master.client.CreateRoom("", {.maxPlayers = 3});
    ASSERT_TRUE(Until([&] { return master.client.InRoom(); }));
    // Set before the game joins, so the game has to take the level from the properties it receives
    // with the room.
    master.client.SetRoomProperties({{"C0", Value(int32_t{2})}});

    g.game->gameState = State::GAME_LOBBY;
    g.photon->MakeRandomConnection(true);
    ASSERT_TRUE(Until([&] { return g.photon->myAvatar && NetClient::Main().InRoom(); }));
    EXPECT_FALSE(NetClient::Main().IsMasterClient());
    ASSERT_TRUE(other.client.Connect("127.0.0.1", net.Server().Port(), "1.0"));
    ASSERT_TRUE(Until([&] { return other.client.State() == engine::NetState::ConnectedToMaster; }));
    other.client.JoinRandomRoom();
    ASSERT_TRUE(Until([&] { return other.client.InRoom(); }));

    engine::Log::Clear();
    // This array has the right length and ordinary seeds, so its sender is the only thing wrong
    // with it.
    other.client.RaiseEvent(0, Value(std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}), engine::EventTarget::All);
    // Only the first seed is out of range; the other six are ordinary, so the minimum alone must
    // cause the refusal.
    std::vector<int32_t> edge = {std::numeric_limits<int32_t>::min(), 2, 3, 4, 5, 6, 7};
    master.client.RaiseEvent(0, Value(edge), engine::EventTarget::All);
    master.client.RaiseEvent(0, Value(std::vector<int32_t>{1, 2, 3}), engine::EventTarget::All);
    master.client.RaiseEvent(0, Value(std::vector<int32_t>(200, 1)), engine::EventTarget::All);
    // Four bad starts should each leave a line in the freshly cleared log. The comparison is "at
    // least" because other code may log during the wait.
    ASSERT_TRUE(Until([&] { return engine::Log::Entries().size() >= 4; }));
    EXPECT_EQ(g.game->gameState, State::GAME_LOBBY) << "not the master, a seed out of range, too short, too long";

    // Two seeds sit one step inside the limits, 2147483646 and -2147483647, and must be accepted.
    // The length is 7 + 2 * 3 = 13 for a room of three, and the six trailing zeros must not become
    // seeds.
    std::vector<int32_t> seeds = {11, -22, 33, 2147483646, -2147483647, 66, 77, 0, 0, 0, 0, 0, 0};
    master.client.RaiseEvent(0, Value(seeds), engine::EventTarget::All);
    ASSERT_TRUE(Until([&] { return g.photon->isLevelStarted(); }));
    EXPECT_EQ(PseodoRandom::seeds(), std::vector<int32_t>(seeds.begin(), seeds.begin() + 7)) << "the first 7 only";
    EXPECT_EQ(g.game->levelSceneid, 2) << "the level of the master's \"C0\"";
    EXPECT_EQ(g.game->gameState, State::GAME_PLAY);
    Level* first = g.game->GetLevel();
    ASSERT_NE(first, nullptr);
    engine::Log::Clear();
    // Well formed and from the real master, so only the race already running can stop it. The
    // nines differ from the seeds in use, which would expose a re-seed.
    master.client.RaiseEvent(0, Value(std::vector<int32_t>{9, 9, 9, 9, 9, 9, 9}), engine::EventTarget::All);
    ASSERT_TRUE(Until([&] { return LogHas("a second START_LEVEL"); }));
    EXPECT_EQ(g.game->GetLevel(), first) << "a second START_LEVEL starts no second race";
    EXPECT_EQ(PseodoRandom::seeds(), std::vector<int32_t>(seeds.begin(), seeds.begin() + 7)) << "nor re-seeds";
}

// A joiner is given the room's bots before it hears it has joined, and its lobby then drops bots from its
// roster (its placeholder; a bot for a player who arrives): the master's bots must stay until the master
// removes them, or they race on every phone but this one.
TEST_F(OnlineTest, AJoinerKeepsTheMastersBotsUntilTheMasterRemovesThem) {
    nettest::NetFixture net;
    ASSERT_TRUE(net.Started());
    nettest::Peer master, other;
    Serve(net, {&master, &other});
    UseServer(net.Server().Port());
    g.Start(4);
    ASSERT_TRUE(master.client.Connect("127.0.0.1", net.Server().Port(), "1.1"));
    ASSERT_TRUE(Until([&] { return master.client.State() == engine::NetState::ConnectedToMaster; }));
    master.client.CreateRoom("", {.maxPlayers = 4});
    ASSERT_TRUE(Until([&] { return master.client.InRoom(); }));
    // Made as an object of the room, before the game joins, so the game receives it as part of
    // joining. The true in the creation data is what makes it a bot.
    engine::NetView* bot = master.client.InstantiateRoomObject(AvatarController::Main()->GenAvatarPath(-1), {}, {}, 0,
                                                               CharAvatar::CreationData(true));
    ASSERT_NE(bot, nullptr);
    auto bots = [&] {
        int n = 0;
        for (CharAvatar* r : g.photon->Racers()) n += r->isBot ? 1 : 0;
        return n;
    };

    g.game->gameState = State::GAME_LOBBY;
    g.photon->MakeRandomConnection(true);
    ASSERT_TRUE(Until([&] { return g.photon->myAvatar && NetClient::Main().InRoom(); }));
    EXPECT_FALSE(NetClient::Main().IsMasterClient());
    Pump(10);
    ASSERT_EQ(bots(), 1) << "the master's bot is in the joiner's roster";
    // Returns -1 when the roster has no bot. Comparing ids shows that the bot kept is the same
    // one, which a count of one could not.
    auto botId = [&] {
        for (CharAvatar* r : g.photon->Racers())
            if (r->isBot) return r->photonID;
        return -1;
    };
    const int id = botId();
    // The lobby re-makes its own bots for the room once joined; the room's bot is not made a second time.
    g.photon->ReLoadBots();
    Pump(10);
    EXPECT_EQ(bots(), 1);
    EXPECT_EQ(botId(), id);
    // Counts bots in the whole world and not in the roster, because a second copy that never
    // entered the roster would escape bots().
    int made = 0;
    for (CharAvatar* r : engine::World::Get().FindObjectsOfType<CharAvatar>()) made += r->isBot ? 1 : 0;
    EXPECT_EQ(made, 1) << "no second copy of the room's bot";

    // Another player arrives: everybody's lobby gives a bot's place away a second later, but only the
    // master's removal counts for a bot of the room.
    ASSERT_TRUE(other.client.Connect("127.0.0.1", net.Server().Port(), "1.1"));
    ASSERT_TRUE(Until([&] { return other.client.State() == engine::NetState::ConnectedToMaster; }));
    other.client.JoinRandomRoom();
    ASSERT_TRUE(Until([&] { return other.client.InRoom(); }));
    // 90 frames are 1.5 simulated seconds, past the second after which a lobby gives a bot's place
    // away, so the joiner has had its chance to drop the bot wrongly.
    Pump(90);
    EXPECT_EQ(bots(), 1);
    master.client.Destroy(bot->ViewId());
    EXPECT_TRUE(Until([&] { return bots() == 0; })) << "the master's removal reaches the roster";
}

// Follows one refusal through its stages: a full server turns the game away, it falls back to a
// local room with the probe running, races bots there, and returns to the main menu when the probe
// finds no network.
TEST_F(OnlineTest, ARefusedConnectGivesCcuModeAndOfflinePlayWithBots) {
    nettest::NetFixture net(WithHttp(1));
    ASSERT_TRUE(net.Started());
    nettest::Peer first;
    Serve(net, {&first});
    g.Start(3); // the managers' slow first frame comes before any connection
    ASSERT_TRUE(first.client.Connect("127.0.0.1", net.Server().Port(), "1.1")); // the one place there is
    ASSERT_TRUE(Until([&] { return first.client.State() == engine::NetState::ConnectedToMaster; }));
    // The HTTP port is passed as well, because the probe asks the server's page and not the room
    // connection.
    UseServer(net.Server().Port(), net.Server().HttpPort());

    g.game->gameState = State::GAME_LOBBY;
    g.photon->MakeRandomConnection(true);
    ASSERT_TRUE(Until([&] { return g.photon->ccuMode(); }));
    EXPECT_TRUE(LogHas("Cause: "));
    EXPECT_TRUE(g.photon->offlineMode());
    EXPECT_TRUE(NetClient::Main().InRoom()) << "a local room";
    EXPECT_TRUE(g.photon->myAvatar);
    EXPECT_TRUE(g.photon->networkTest->checking) << "the probe runs";
    EXPECT_TRUE(g.photon->showDisconnectPopUp);

    // The probe asks the server's page (a wrong marker first: no network, then the right one).
    engine::Settings::Set("net.probe_marker", "not-on-the-page");
    // Waiting for false first makes sure that the later true comes from a new probe and not from a
    // result left over from before.
    ASSERT_TRUE(Until([&] { return !g.photon->networkTest->isNetworkAwailable; }));
    engine::Settings::Set("net.probe_marker", "runner-probe-ok");
    ASSERT_TRUE(Until([&] { return g.photon->networkTest->isNetworkAwailable; }));

    g.photon->CheckIfWeCanStartLevel(true); // the race with bots
    ASSERT_TRUE(Until([&] { return g.photon->isLevelStarted(); }));
    EXPECT_EQ(g.photon->roomSizeAtStart, 3);
    EXPECT_TRUE(g.photon->OtherIsBots()) << "offline: plain bots";
    EXPECT_TRUE(g.photon->networkTest->checking) << "in ccu mode the probe keeps running in the race";

    // The network goes during the ccu race: back to the main menu.
    engine::Settings::Set("net.probe_marker", "not-on-the-page");
    // Nothing in the test ends the race; the probe's failed answer alone has to bring the game
    // back to the menu.
    ASSERT_TRUE(Until([&] { return g.game->gameState == State::GAME_MAIN_MENU; }));
    EXPECT_TRUE(g.photon->players.empty());
    EXPECT_FALSE(g.photon->showDisconnectPopUp) << "an orderly end";

    // The server is still full, but both checks run before another frame, so they see what the new
    // request itself resets and not the outcome of a second refusal.
    g.photon->MakeRandomConnection(true);
    EXPECT_FALSE(g.photon->ccuMode());
    EXPECT_FALSE(g.photon->networkTest->checking) << "ccu mode off stops the probe";
}

// The server is a process of its own here, so that it can be killed without a farewell; it
// services itself and Serve is not needed. The client learns of the loss only by its timeout, cut
// to 1000 ms.
TEST_F(OnlineTest, AServerKilledInTheLobbyLeavesTheClientDisconnectedWithThePopUpDue) {
    engine::Settings::Set("net.timeout_ms", 1000);
    for (bool stay : {false, true}) {
        SCOPED_TRACE(stay ? "reconnecting lobby" : "plain lobby");
        nettest::ServerProcess server;
        ASSERT_TRUE(server.Running());
        UseServer(server.Port());
        ResetMainClient();
        // The managers are started in the first pass only and carried into the second, which also
        // shows that the game can connect again after a lost server.
        if (!g.photon) g.Start(2);
        g.game->gameState = State::GAME_LOBBY;
        g.photon->MakeRandomConnection(true);
        ASSERT_TRUE(Until([&] { return g.photon->myAvatar && NetClient::Main().InRoom(); }));
        // Set once the room is joined and before the kill, since it decides where the disconnect
        // leads: the lobby when true, the main menu when false.
        g.photon->stayInLobbyWhileDisconnect = stay;
        server.Signal(SIGKILL);
        // Waits for the process to be gone, so that the time allowed below is spent on the client
        // noticing the loss.
        server.Wait();
        ASSERT_TRUE(Until([&] { return NetClient::Main().State() == engine::NetState::Disconnected; }, 45));
        Frames(1);
        EXPECT_TRUE(g.photon->showDisconnectPopUp);
        EXPECT_TRUE(g.photon->players.empty());
        EXPECT_FALSE(g.photon->offlineMode());
        EXPECT_EQ(g.game->gameState, stay ? State::GAME_LOBBY : State::GAME_MAIN_MENU);
        if (stay) {
            // The lobby's offline panel: a local room and a race with bots.
            g.photon->SetOfflineMode(true);
            ASSERT_TRUE(g.photon->myAvatar);
            g.photon->CheckIfWeCanStartLevel(true);
            // The start follows the request by a second, and 70 frames cover it.
            Frames(70);
            EXPECT_EQ(g.game->gameState, State::GAME_PLAY);
            EXPECT_EQ(g.photon->roomSizeAtStart, 2);
        }
    }
}
