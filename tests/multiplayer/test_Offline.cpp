// The connection, the start and the race events in offline mode: a local room, this client its master,
// bots in every other place, every sender handling its own events.

#include "tests/multiplayer/MultiplayerFixture.h"

#include "engine/core/Numbers.h"
#include "game/foundation/PseodoRandom.h"

using namespace mptest;
using engine::NetClient;
using engine::Value;

// The suffix switches between 200 and 201 trophies: 200 gives league 1 and 201 gives league 0.
// Without the cut the suffix is -1, at 10 and at 5000 trophies alike. Any client that wants to
// meet the game in matchmaking has to connect with exactly this text.
TEST_F(MultiplayerTest, VersionTextCarriesTheLeague) {
    g.Start(4);
    struct Case {
        float version;
        int trophies;
        bool cut;
        const char* text;
    };
    // A whole version prints without its fraction, so 1.0 with 200 trophies gives "1.1", while 1.5
    // with 300 gives "1.5.0".
    for (const Case& c :
         {Case{1.0f, 200, true, "1.1"}, Case{1.0f, 201, true, "1.0"}, Case{1.0f, 0, true, "1.1"},
          Case{1.0f, 5000, false, "1.-1"}, Case{1.5f, 300, true, "1.5.0"}, Case{2.25f, 10, false, "2.25.-1"}}) {
        g.photon->Version = c.version;
        g.info->trophy = c.trophies;
        EXPECT_EQ(g.photon->VersionText(c.cut), c.text) << c.trophies;
    }
}

TEST_F(MultiplayerTest, OfflineRaceWithBotsStartsWithSeedsInSlotOrder) {
    g.Start(4);
    g.game->gameState = State::GAME_LOBBY;
    g.photon->SetOfflineMode(true); // connected to master at once: a random (local) room, the own racer
    NetClient& net = NetClient::Main();
    // No frame runs between the switch and these checks, so joining the room and making the own
    // racer must both finish inside SetOfflineMode.
    ASSERT_TRUE(net.InRoom());
    ASSERT_TRUE(g.photon->myAvatar);
    EXPECT_TRUE(g.photon->showDisconnectPopUp);
    EXPECT_EQ(g.photon->RoomLevel(), 0) << "the master publishes the level";
    EXPECT_EQ(g.Ids(), std::vector<int>{1}) << "the own racer under its actor number";
    // 70 frames are about 1.17 simulated seconds, longer than the one-second start delay, so a
    // start scheduled too early would show here.
    Frames(70);
    EXPECT_FALSE(g.photon->isLevelStarted()) << "one racer of four: no start yet";

    g.photon->CheckIfWeCanStartLevel(true); // the lobby's race-with-bots button
    // Closing and hiding happen inside the call, ahead of the delayed start, so nobody can join
    // during the second in between.
    EXPECT_FALSE(net.CurrentRoom()->IsOpen());
    EXPECT_FALSE(net.CurrentRoom()->IsVisible());
    // The own racer stays first and the bots follow in the order they were made. Numbering from
    // bot1 relies on SetUp putting PhotonLobbyData::botID back to 0.
    EXPECT_EQ(g.Names(), (std::vector<std::string>{g.photon->photonLobbyData.userNameText, "bot1", "bot2", "bot3"}));
    EXPECT_TRUE(g.photon->HaveBoot());
    EXPECT_TRUE(g.photon->OtherIsBots()) << "offline places are taken by plain bots";
    // Half a second after the request nothing may have started; the 40 frames that follow bring
    // the total to 70, just past the full second.
    Frames(30);
    EXPECT_FALSE(g.photon->isLevelStarted()) << "the start follows a second later";
    Frames(40);
    EXPECT_TRUE(g.photon->isLevelStarted());
    EXPECT_EQ(g.game->gameState, State::GAME_PLAY);
    EXPECT_EQ(g.photon->roomSizeAtStart, 4);
    EXPECT_NE(g.game->GetLevel(), nullptr) << "the race's level is built";
    const auto& seeds = PseodoRandom::seeds();
    ASSERT_EQ(seeds.size(), 7u);
    EXPECT_NE(seeds, (std::vector<int32_t>{164, 5773, 5462, 9237, 3659, 2347, 134}));
    // Both ends of the int32 range are excluded because a client refuses a start that carries the
    // minimum, as the follower test shows with its edge list.
    for (int32_t s : seeds) {
        EXPECT_GT(s, std::numeric_limits<int32_t>::min());
        EXPECT_LT(s, std::numeric_limits<int32_t>::max());
    }
    for (CharAvatar* r : g.photon->Racers())
        if (r->isBot) {
            EXPECT_EQ(r->skinCharacterID, -1);
            // A bot takes its id from its view, moved up by 1000000, which keeps it apart from
            // small actor numbers such as the own racer's 1.
            EXPECT_EQ(r->photonID, r->GetComponent<engine::PhotonView>()->instantiationId() + 1000000);
        }
}

TEST_F(MultiplayerTest, TutorialStartsAtOnceInItsLocalRoom) {
    // After a friends' room too: its pending room name must not pull the tutorial back online.
    for (const bool afterFriendsRoom : {false, true}) {
        SCOPED_TRACE(afterFriendsRoom);
        // SetUp runs once for the whole test, so the second pass needs its own clean world and
        // client before Start fetches the managers again.
        testsupport::ResetGameWorldQuietly();
        ResetMainClient();
        g.Start(3);
        g.photon->createCustomRoom = afterFriendsRoom;
        g.photon->createCustomRoomName = "friends";
        g.game->ConnectTotutorial();
        // These checks follow the call without a frame, so the tutorial, unlike a lobby race, does
        // not wait a second before it starts.
        ASSERT_NE(NetClient::Main().CurrentRoom(), nullptr);
        EXPECT_EQ(NetClient::Main().CurrentRoom()->Name(), "offline");
        EXPECT_EQ(g.game->gameState, State::GAME_PLAY);
        EXPECT_EQ(g.game->levelSceneid, -1);
        EXPECT_EQ(g.photon->roomSizeAtStart, 3) << "the own racer and two bots";
        EXPECT_FALSE(g.photon->createCustomRoom);
    }
}

TEST_F(MultiplayerTest, OfflineRaceEventsReachTheirHandlersOnce) {
    g.Start(2);
    g.game->gameState = State::GAME_LOBBY;
    g.photon->SetOfflineMode(true);
    g.photon->CheckIfWeCanStartLevel(true);
    Frames(70);
    ASSERT_EQ(g.game->gameState, State::GAME_PLAY);
    // The Level made here becomes the game's current one, as the last check confirms through
    // GetLevel, so the handlers' effects can be read from it.
    Level* level = engine::GameObject::Create("Level")->AddComponent<Level>();

    CharAvatar* me = g.photon->myAvatar.get();
    me->Souls = 40;
    me->Gemss = 2;
    // Kills and deaths get different values, 3 and 1, so that swapping them in the finish array
    // would fail the checks below.
    me->charStatistic.totalKills = 3;
    me->charStatistic.totalDeath = 1;
    me->levelTime = 61.5f;
    // Offline the event is handled inside RaiseEvent: the results are checked with no frame in
    // between.
    g.photon->RaiseEvent(EventCode::FINISH_LEVEL, Value(me->GetFinishArrayInfo()), engine::EventTarget::All);
    EXPECT_TRUE(me->hasFinishData);
    EXPECT_EQ(me->totalKills, 3) << "kills and deaths land in their places";
    EXPECT_EQ(me->totalDeath, 1);
    EXPECT_EQ(level->placeFinalFix, std::vector<int>{me->photonID});
    EXPECT_EQ(g.photon->FinishOrder(), std::vector<int>{me->photonID}) << "\"fp\": the local room's master";

    engine::Log::Clear();
    g.photon->RaiseEvent(EventCode::FINISH_LEVEL, Value(me->GetFinishArrayInfo()), engine::EventTarget::All);
    EXPECT_EQ(level->placeFinalFix.size(), 1u) << "a racer finishes once";
    EXPECT_TRUE(LogHas("a second FINISH_LEVEL"));

    EXPECT_FALSE(level->finishTimerRunning);
    g.photon->RaiseEvent(EventCode::END_TIME, Value(), engine::EventTarget::All);
    EXPECT_TRUE(level->finishTimerRunning);
    g.photon->RaiseEvent(EventCode::RUN_END, Value(int32_t{me->photonID}), engine::EventTarget::MasterClient);

    // Contents of the wrong kind are dropped whoever sends them.
    engine::Log::Clear();
    // Each event fails on its content alone: an integer in place of the seed array, a one-item
    // list in place of a full finish record, and a value where END_TIME carries none.
    g.photon->RaiseEvent(EventCode::START_LEVEL, Value(int32_t{7}), engine::EventTarget::All);
    g.photon->RaiseEvent(EventCode::FINISH_LEVEL, Value(engine::ValueList{Value(int32_t{1})}),
                         engine::EventTarget::All);
    g.photon->RaiseEvent(EventCode::END_TIME, Value(int32_t{1}), engine::EventTarget::All);
    // The log was cleared just before, so exactly three entries means one line for each dropped
    // event.
    EXPECT_EQ(engine::Log::Entries().size(), 3u);
    EXPECT_EQ(g.game->GetLevel(), level) << "no second race";
}

TEST_F(MultiplayerTest, ARoomRequestAfterARandomJoinMakesTheNewLocalRoom) {
    g.Start(3);
    g.game->gameState = State::GAME_LOBBY;
    g.photon->SetOfflineMode(true);
    NetClient& net = NetClient::Main();
    ASSERT_EQ(net.CurrentRoom()->Name(), "offline room");
    engine::Log::Clear();
    // The request is made while still in the random room, so the client has to leave that room and
    // enter the new one within the call.
    ASSERT_TRUE(net.CreateRoom("offline", {.maxPlayers = 3}));
    EXPECT_EQ(net.CurrentRoom()->Name(), "offline");
    EXPECT_FALSE(LogHas("net:")) << "no refusal";
    EXPECT_TRUE(g.photon->myAvatar) << "joining the new room made the own racer again";
    Frames(2);
    EXPECT_EQ(g.photon->players.size(), 1u) << "the old room's racer went with it";
}

TEST_F(MultiplayerTest, DisconnectingOfflineKeepsTheLobbyAndClearsTheRoster) {
    g.Start(2);
    g.game->gameState = State::GAME_LOBBY;
    g.photon->SetOfflineMode(true);
    g.photon->FillWithBots();
    // Two places, one of them the own racer's, leave room for a single bot, which is in the roster
    // as soon as FillWithBots returns.
    ASSERT_EQ(g.photon->players.size(), 2u);
    g.photon->DisonectFromPhoton();
    EXPECT_FALSE(g.photon->showDisconnectPopUp);
    EXPECT_TRUE(g.photon->players.empty());
    EXPECT_FALSE(g.photon->myAvatar);
    EXPECT_EQ(g.game->gameState, State::GAME_LOBBY) << "offline, a disconnect does not leave the lobby";
}
