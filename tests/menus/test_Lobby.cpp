// The random lobby on the simulated clock: its cards for every room size, the cards' checks of what peers
// send, the master's seeded bot arrivals, the start at the end of the wait and when the room is full, the
// leave confirmation, the level from "C0", and the connection watch with its offline panel and reconnect.
#include "tests/menus/LobbyFixture.h"
#include "tests/net/NetTestSupport.h"

#include "engine/core/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/PopUp.h"
#include "game/missions/IMChallange.h"
#include "game/race/BoostsForLevel.h"
#include "game/missions/MTaskController.h"
#include "game/missions/TopPopMess.h"
#include "game/missions/TopPopMessGenerator.h"
#include "game/menus/CharacterMenu.h"
#include "game/menus/MainMenu.h"
#include "game/racers/CharMesh.h"

#include <algorithm>
#include <map>
#include <vector>

using namespace lobbytest;

namespace {

// Card positions of a lobby, by row (y), left to right.
std::map<float, std::vector<float>> Rows(LobbyMenu* lobby) {
    // The map orders the rows by y, and the float keys can be compared exactly because the
    // expected positions are whole numbers. ForEach promises no order from left to right, so each
    // row is sorted before it is compared.
    std::map<float, std::vector<float>> rows;
    lobby->panels.ForEach([&](int, const engine::Ref<LobbyInfoPanel>& card) {
        const engine::Vector2 p = card->rectTransform->anchoredPosition();
        rows[p.y].push_back(p.x);
    });
    for (auto& [y, xs] : rows) std::sort(xs.begin(), xs.end());
    return rows;
}

TEST_F(LobbyTest, CardsForTwoToEightPlaces) {
    struct Case {
        int places;
        std::vector<std::pair<float, std::vector<float>>> rows; // y, then the xs
    };
    // Cards stand 190 apart and each row is centred on 0, so two sit at -95 and 95 and three at
    // -190, 0 and 190. Up to three places share one row at -85. From four on there are two rows,
    // and an odd card goes to the one at -175: seven places make four there and three at 15.
    const std::vector<Case> cases = {
        {2, {{-85, {-95, 95}}}},
        {3, {{-85, {-190, 0, 190}}}},
        {4, {{-175, {-95, 95}}, {15, {-95, 95}}}},
        {5, {{-175, {-190, 0, 190}}, {15, {-95, 95}}}},
        {6, {{-175, {-190, 0, 190}}, {15, {-190, 0, 190}}}},
        {7, {{-175, {-285, -95, 95, 285}}, {15, {-190, 0, 190}}}},
        {8, {{-175, {-285, -95, 95, 285}}, {15, {-285, -95, 95, 285}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.places);
        LobbyMenu* lobby = LocalLobby(c.places);
        Frames(2);
        ASSERT_EQ(static_cast<int>(lobby->panels.size()), c.places);
        const auto rows = Rows(lobby);
        ASSERT_EQ(rows.size(), c.rows.size());
        for (const auto& [y, xs] : c.rows) {
            // Checked before at(), which throws on a missing key and would end the test without
            // naming the row.
            ASSERT_TRUE(rows.count(y)) << "a row at " << y;
            EXPECT_EQ(rows.at(y), xs);
        }
        EXPECT_EQ(lobby->connectedCounterText->text(), "1/" + std::to_string(c.places));
        // The own racer's card first, the empty places after it under minus their index.
        EXPECT_NE(lobby->panels.Find(photon->Racers()[0]->photonID), nullptr);
        // The index of the last place is one less than the number of places, so with 4 places the
        // last empty card is found under -3.
        EXPECT_NE(lobby->panels.Find(-(c.places - 1)), nullptr);
        // Each size has to start from an empty lobby, since the number of cards is compared
        // exactly. Leaving the room and going back to the main menu clears it for the next case.
        photon->DisonectFromPhoton();
        GUIController::Instance()->ShowMenu(Id::MAIN, true);
        Frames(2);
        EXPECT_TRUE(lobby->panels.empty()) << "hiding the lobby takes its cards";
    }
}

TEST_F(LobbyTest, CardsShowPeersSafelyAndRebuildOnlyOnChange) {
    LobbyMenu* lobby = LocalLobby(4);
    // The card is made by hand and not through the lobby's own panels, so the test decides what
    // record it gets and when. The lobby does not rebuild it from the roster in between.
    auto* card = engine::Instantiate(lobby->lobbyInfoPanelPrefab.get(), lobby->transform(), false);
    card->gameObject()->SetActive(true);
    EXPECT_FALSE(card->userNameText->gameObject()->activeSelf()) << "an empty card shows no name";

    PhotonLobbyData peer;
    peer.userNameText = "<color=#FF0000>Averyveryverylongname</color>";
    // The low alpha is deliberate: the card takes the peer's colour but must set alpha to 1, as
    // checked below, or a peer could send a card that can hardly be seen.
    peer.color = engine::Color(0.2f, 0.8f, 0.3f, 0.1f);
    peer.characterID = 999;       // a character this build lacks
    peer.skinParts = {123456789}; // a part the catalogue lacks
    peer.deviceName = 7;          // no such device
    // Cleared so that the message looked for below can only come from this SetData call.
    engine::Log::Clear();
    card->SetData(peer, false, 42);
    ASSERT_NE(card->charMesh, nullptr);
    EXPECT_EQ(card->charMesh->skinCharacterID(), -1) << "the plain bot look stands in";
    EXPECT_EQ(card->charMesh->skinIdParts.size(), 0u) << "the unknown part is skipped";
    EXPECT_TRUE(LogHas("no character 999"));
    EXPECT_FALSE(card->userNameText->supportRichText);
    // The cap keeps 11 characters and adds an ellipsis. With rich text off the tag is plain text,
    // so its letters count towards the 11 and the colour is not applied.
    EXPECT_EQ(card->userNameText->text(), "<color=#FF0\u2026");
    EXPECT_EQ(card->color->color.a, 1.0f);
    EXPECT_EQ(card->photonId, 42);
    EXPECT_FALSE(card->deviceText->gameObject()->activeSelf());

    // Kept only to compare addresses. It must not be dereferenced later, because the character it
    // points to may be gone once a changed record rebuilds the card.
    CharMesh* first = card->charMesh.get();
    card->SetData(peer, false, 42);
    EXPECT_EQ(card->charMesh.get(), first) << "the same record keeps the character";

    // A different character in the record is what makes the card build a new one. The same record
    // a moment ago left the old one in place.
    peer.characterID = 1;
    peer.skinParts.clear();
    card->SetData(peer, false, 42);
    Frames(1);
    ASSERT_NE(card->charMesh, nullptr);
    EXPECT_NE(card->charMesh.get(), first);
    EXPECT_EQ(card->charMesh->skinCharacterID(), 1);
    EXPECT_EQ(card->charMesh->gameObject()->layer(), engine::LayerMask::NameToLayer("UI"));

    // Each Cyrillic letter takes two bytes in UTF-8, so the 11 characters kept here are 20 bytes
    // with the two spaces. A cut at 11 bytes would fall in the middle of a letter.
    EXPECT_EQ(LobbyInfoPanel::CapName("Ёжик в тумане и ещё"), "Ёжик в тума\u2026") << "cut by characters, not bytes";
}

TEST_F(LobbyTest, TheCurrentChallengesComeOnTheLobbysOwnToastsInTurn) {
    LobbyMenu* lobby = LocalLobby(8);
    MTaskController* tasks = MTaskController::Instance();
    // The test needs at least two challenges, because the second toast is compared with number 1
    // at the end.
    ASSERT_NE(tasks->GetChallange(1), nullptr) << "a fresh profile has its starting challenges";
    Seconds(0.3f);
    ASSERT_TRUE(lobby->lastMess);
    EXPECT_EQ(lobby->lastMess->transform()->parent(), TopPopMessGenerator::Instance()->transform())
        << "on the toasts' canvas";
    // Held as a Ref and not as a raw pointer, because the check after the wait relies on it
    // turning false once the toast is destroyed.
    engine::Ref<TopPopMess> first(lobby->lastMess->GetComponent<TopPopMess>());
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->willCached) << "destroyed when it ends, not kept by the toast generator";
    EXPECT_EQ(first->textLabel->text(), tasks->GetChallange(0)->GetMessage());
    // Together with the first 0.3 s this makes 5.8 s, enough for the first toast to end and the
    // second to take its place.
    Seconds(5.5f);
    EXPECT_FALSE(first) << "the next toast replaces it";
    ASSERT_TRUE(lobby->lastMess);
    EXPECT_EQ(lobby->lastMess->GetComponent<TopPopMess>()->textLabel->text(), tasks->GetChallange(1)->GetMessage());
}

TEST_F(LobbyTest, TheOwnRecordsLevelBoostsAreRegisteredWhileTheLobbyShows) {
    LobbyMenu* lobby = LocalLobby(4);
    ASSERT_NE(lobby, nullptr);
    // Two boosts of the same type are given to show that they neither add up nor multiply: 10
    // coins become 20 by the first one, not 30 by the second or 60 by both.
    photon->photonLobbyData.boostsForLevel = {{BoostsForLevel::Type::BOOST_XSOUL, "x2", 2.0f, 0.0f},
                                              {BoostsForLevel::Type::BOOST_XSOUL, "x3", 3.0f, 0.0f}};
    // The lobby picks up the record while frames run, so a change to the list is seen only after a
    // step. The same goes for the emptied list below.
    Frames(2);
    EXPECT_EQ(BoostsForLevel::BoostCoinsXFactor(10), 20) << "the first boost of a type is the active one";
    photon->photonLobbyData.boostsForLevel.clear();
    Frames(2);
    EXPECT_EQ(BoostsForLevel::BoostCoinsXFactor(10), 10);
}

TEST_F(LobbyTest, SeededArrivalsComeOverTheWaitAndNeverOverfill) {
    // Seeded before the lobby opens, so that random choices made while it opens are fixed as well
    // as the later arrivals.
    engine::Random::InitState(777);
    LobbyMenu* lobby = LocalLobby(8);
    std::vector<std::pair<int, size_t>> arrivals; // frame, roster size
    size_t last = photon->players.size();
    // Watches for up to 11 s and notes the frame and the new size whenever the roster changes. It
    // stops early if the lobby hides, since the roster then belongs to the race.
    for (int frame = 0; frame < 60 * 11 && lobby->isShow(); ++frame) {
        Frames(1);
        if (photon->players.size() != last) {
            last = photon->players.size();
            arrivals.emplace_back(frame, last);
        }
        EXPECT_LE(photon->players.size(), 8u);
    }
    ASSERT_GE(arrivals.size(), 2u) << "more fake players follow the first ones";
    // Frames are counted from 0, so the 120th frame, at 2 s, has index 119. The upper bound of 241
    // leaves two frames of slack after 4 s.
    EXPECT_GE(arrivals[0].first, 2 * 60 - 1) << "the first fake players come at 2 to 4 s";
    EXPECT_LE(arrivals[0].first, 4 * 60 + 1);
    // The sizes include the own racer, so 2 or 3 means that one or two fake players came at once.
    EXPECT_GE(arrivals[0].second, 2u);
    EXPECT_LE(arrivals[0].second, 3u);
    for (CharAvatar* r : photon->Racers()) {
        EXPECT_FALSE(r->photonLobbyData.userNameText.empty()) << "every racer has a name";
    }
}

TEST_F(LobbyTest, TheLastPlaceWaitsForAPlayerUnlessABotIsIn) {
    LobbyMenu* lobby = LocalLobby(8);
    Frames(2);
    while (photon->players.size() < 7) lobby->AddVirtualRandomPlayer(false);
    // Stops the lobby's own timed calls. No frames run after this either, so the roster changes
    // only through the calls made below.
    lobby->CancelInvoke();
    for (CharAvatar* r : photon->Racers()) r->isBot = false; // as if players had come
    // Moves the lobby's clock to 8 s before the start without playing the time in between, which
    // would let the roster change.
    lobby->time = lobby->waitDuration - 8.0f;
    // An arrival depends on a random draw, so one refused call would prove little. Forty seeds in
    // a row without a bot show that the rule holds and not just the luck of one draw.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        engine::Random::InitState(seed);
        lobby->AddVirtualRandomPlayer(false);
    }
    EXPECT_EQ(photon->players.size(), 7u) << "no bot takes the last place 8 s before the start";
    // One racer marked as a bot is the only thing that differs from the loop above, so the filled
    // place can be put down to it. The loop ends as soon as the eighth comes in.
    photon->Racers().back()->isBot = true;
    for (uint32_t seed = 1; seed <= 40 && photon->players.size() < 8; ++seed) {
        engine::Random::InitState(seed);
        lobby->AddVirtualRandomPlayer(false);
    }
    EXPECT_EQ(photon->players.size(), 8u) << "with a bot in the room, bots come and go on the last place";
}

TEST_F(LobbyTest, TheMasterStartsAtTheEndOfTheWait) {
    LobbyMenu* lobby = LocalLobby(8);
    lobby->addBotTresholdRange = {30, 30}; // no arrivals after the first ones
    // The wait is 12 s, so the checks stand on both sides of it: at 11.9 s the lobby is still
    // open, at 12.1 s the start has been called, and at 13.1 s the race runs.
    Seconds(11.9f);
    EXPECT_EQ(game->gameState, State::GAME_LOBBY);
    // Makes sure places are still free just before the end, so that the full roster checked next
    // must come from the fill at the end of the wait.
    EXPECT_LT(photon->players.size(), 8u);
    Seconds(0.2f);
    EXPECT_TRUE(lobby->callForceplay);
    EXPECT_FALSE(lobby->forcePlayBtn->interactable());
    EXPECT_EQ(photon->players.size(), 8u) << "the free places filled with bots";
    Seconds(1.0f);
    EXPECT_EQ(game->gameState, State::GAME_PLAY) << "started 1 s later";
}

TEST_F(LobbyTest, AFullRoomStartsBeforeTheWaitEnds) {
    LobbyMenu* lobby = LocalLobby(3);
    Seconds(1.0f);
    while (photon->players.size() < 3) lobby->AddVirtualRandomPlayer(false);
    // The last place is taken at 1.0 s, so the lobby must still show at 1.9 s and the race must
    // run at 2.1 s. Both are far from the end of the wait, which therefore cannot be what starts
    // it.
    Seconds(0.9f);
    EXPECT_EQ(game->gameState, State::GAME_LOBBY);
    Seconds(0.2f);
    EXPECT_EQ(game->gameState, State::GAME_PLAY) << "1 s after the last place was taken";
    EXPECT_EQ(photon->players.size(), 3u);
}

TEST_F(LobbyTest, BackKeyAsksAndOnlyOkLeaves) {
    LobbyMenu* lobby = LocalLobby(4);
    Frames(2);
    // The key is held for one frame and then released, so the lobby sees a single press. The 30
    // frames after it give the question time to open.
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    Frames(1);
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    Frames(30);
    PopUpController* popUps = PopUpController::Instance();
    ASSERT_EQ(popUps->Count(), 1);
    PopUp* question = popUps->openPopUps.back().get();
    // rfind with position 0 tests whether the name starts with the text, so anything added to the
    // name of the created copy does no harm.
    EXPECT_EQ(question->gameObject()->name().rfind("Warning2", 0), 0u) << question->gameObject()->name();
    EXPECT_EQ(game->gameState, State::GAME_LOBBY);
    ASSERT_TRUE(question->okBtnCallback);
    // The answer is given by calling the stored callback, which is the only step here that should
    // leave the lobby. The state is checked just before it to show that the question alone changes
    // nothing.
    question->okBtnCallback();
    Frames(30);
    EXPECT_EQ(game->gameState, State::GAME_MAIN_MENU);
    EXPECT_FALSE(lobby->isShow());
    lobby->ToMainMenuNoCheck(); // a second leave changes nothing
    Frames(5);
    EXPECT_EQ(game->gameState, State::GAME_MAIN_MENU);
}

TEST_F(LobbyTest, TheLevelComesFromTheRoomAndABadOneShowsTheChosenLevel) {
    // The locally chosen level, which the lobby shows until the room names another and goes back
    // to when the room's value cannot be used.
    game->levelSceneid = 1;
    LobbyMenu* lobby = LocalLobby(4);
    Frames(2);
    EXPECT_EQ(lobby->levelName->text(), "Sunset Canyon");
    EXPECT_EQ(lobby->difficultText->text(), "Medium");
    EXPECT_EQ(lobby->difficultImage->color, lobby->difficultColors[1]);
    EXPECT_EQ(lobby->levelPreview->color, engine::Color::white) << "the level's picture";
    engine::NetClient& net = engine::NetClient::Main();
    net.SetRoomProperties({{"C0", engine::Value(int32_t{2})}});
    Frames(2);
    EXPECT_EQ(lobby->levelName->text(), "Frozen Glacier");
    EXPECT_EQ(lobby->difficultText->text(), "Hard");
    engine::Log::Clear();
    // Sent while the lobby shows level 2, so the name going back to level 1 proves that a bad
    // index leads to the chosen level and not to the last good one.
    net.SetRoomProperties({{"C0", engine::Value(int32_t{99})}});
    Frames(2);
    EXPECT_EQ(lobby->levelName->text(), "Sunset Canyon");
    EXPECT_TRUE(LogHas("not a level index"));
}

// The connection watch against a room server this test services only when it wants to be reached.
class LobbyOnline : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        ASSERT_TRUE(net.Started());
        engine::Settings::Set("net.host", "127.0.0.1");
        engine::Settings::Set("net.port", net.Server().Port());
        // Ten minutes, far longer than a test runs, so the connection never gives up by itself and
        // the lobby's own watch is what ends an attempt.
        engine::Settings::Set("net.connect_timeout_ms", 600000);
    }
    // Gives the server one turn before each frame as long as serviced is set. Client and server
    // thus move in step in one thread, and with serviced off the client meets silence instead of a
    // refused connection.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
            if (serviced) net.Pump(1);
            Frames(1);
        }
    }
    // Tests the condition before each frame and once more at the end, so it returns early when
    // done and still counts a success on the last frame. Run(1/60) makes exactly one frame, since
    // 1 plus the rounding 0.5 is cut to 1.
    bool Until(const std::function<bool()>& done, float limit) {
        for (int i = 0; i < static_cast<int>(limit * 60.0f) && !done(); ++i) Run(1.0f / 60.0f);
        return done();
    }
    nettest::NetFixture net;
    bool serviced = true;
};

TEST_F(LobbyOnline, OfflineAfterFiveSecondsThenReconnectsKeepingTheLevel) {
    serviced = false; // the server does not answer
    info->roomSize = 4;
    game->ConnectToLvl(true);
    auto* lobby = dynamic_cast<LobbyMenu*>(AbstractMenu::GetMenu(Id::LOBBY));
    Run(0.5f);
    // Remembered while the first attempt is still open, to be compared after the reconnect, which
    // must not pick another level.
    const int level = game->levelSceneid;
    const std::string name = lobby->levelName->text();
    // Brings the clock to 4.8 s, just short of the watch's 5 s. The 0.3 s run after the next
    // checks takes it over the limit to 5.1 s.
    Run(4.3f);
    EXPECT_TRUE(lobby->IsOnlinePanelShown());
    EXPECT_FALSE(photon->offlineMode());
    Run(0.3f);
    EXPECT_TRUE(lobby->IsOfflinePanelShown()) << "5 s without a room";
    EXPECT_TRUE(photon->offlineMode());
    EXPECT_EQ(photon->players.size(), 1u) << "the own character as a placeholder";
    EXPECT_EQ(lobby->disconnectTimerText->text(), "10");

    serviced = true; // the server is back
    // The server answers again from here on, yet the offline panel must stay for the whole
    // countdown of 10 s: coming back is decided by the timer and not by the server's return.
    Run(9.5f);
    EXPECT_TRUE(lobby->IsOfflinePanelShown());
    ASSERT_TRUE(Until([&] { return !photon->offlineMode(); }, 2.0f)) << "a reconnect 10 s later";
    Run(0.05f);
    EXPECT_EQ(game->levelSceneid, level);
    EXPECT_EQ(lobby->levelName->text(), name);
    ASSERT_TRUE(Until([&] { return engine::NetClient::Main().InRoom() && photon->myAvatar; }, 3.0f));
    Run(0.6f);
    EXPECT_TRUE(lobby->IsOnlinePanelShown());
    EXPECT_EQ(game->gameState, State::GAME_LOBBY);
}

TEST_F(LobbyOnline, AClientTheMasterNeverStartsLeavesAt22Seconds) {
    // The master is a bare network client without a game behind it. It keeps the room open but
    // never starts a race, brings no bots and adds no racer to the roster.
    nettest::Peer& master = net.NewPeer();
    ASSERT_TRUE(net.Connect(master, "1.1"));
    master.client.CreateRoom("", {.maxPlayers = 3});
    ASSERT_TRUE(net.PumpUntil([&] { return master.client.InRoom(); }));
    info->roomSize = 3;
    game->ConnectToLvl(true);
    auto* lobby = dynamic_cast<LobbyMenu*>(AbstractMenu::GetMenu(Id::LOBBY));
    ASSERT_TRUE(Until([&] { return engine::NetClient::Main().InRoom() && photon->myAvatar; }, 3.0f));
    EXPECT_FALSE(engine::NetClient::Main().IsMasterClient());
    // Measured on the lobby's own clock, so the time spent on connecting does not matter. If the
    // clock stands at 0.4 s, this runs 21.1 s. One more second passes 22 s, which is the wait of
    // 12 s plus 10 s.
    Run(21.5f - lobby->time);
    EXPECT_EQ(game->gameState, State::GAME_LOBBY);
    EXPECT_TRUE(lobby->IsOnlinePanelShown());
    EXPECT_EQ(photon->players.size(), 1u) << "no bots arrive from a client that is not the master";
    Run(1.0f);
    EXPECT_EQ(game->gameState, State::GAME_MAIN_MENU) << "disconnected 10 s after the wait";
    EXPECT_FALSE(lobby->isShow());
}

} // namespace

namespace {

TEST_F(LobbyOnline, TheFriendsRoomIsTriedEveryFourSecondsWithItsNameAndSize) {
    // Two friends fill "tigers" first, so this client's attempts find it full until one leaves.
    nettest::Peer& a = net.NewPeer();
    nettest::Peer& b = net.NewPeer();
    ASSERT_TRUE(net.Connect(a, "1.-1"));
    ASSERT_TRUE(net.Connect(b, "1.-1"));
    a.client.JoinOrCreateRoom("tigers", {.maxPlayers = 2, .isOpen = true, .isVisible = false});
    // The first friend has to be in before the second asks, so that the second joins an existing
    // room of two and fills it.
    ASSERT_TRUE(net.PumpUntil([&] { return a.client.InRoom(); }));
    b.client.JoinOrCreateRoom("tigers", {.maxPlayers = 2, .isOpen = true, .isVisible = false});
    ASSERT_TRUE(net.PumpUntil([&] { return b.client.InRoom(); }));

    photon->createCustomRoomName = "tigers";
    game->ConnectToLvlWithFriends(true);
    // The flag and the size are set after the connect call and the name before it, the same order
    // the room dialog follows. The checks at the end make sure that a retry does not drop them.
    photon->createCustomRoom = true;
    photon->createCustomRoomSize = 2;
    auto* room = dynamic_cast<LobbyRoomMenu*>(AbstractMenu::GetMenu(Id::LOBBY_ROOM));
    ASSERT_TRUE(Until([&] { return engine::NetClient::Main().State() == engine::NetState::ConnectedToMaster; }, 3.0f));
    Run(0.5f);
    EXPECT_FALSE(engine::NetClient::Main().InRoom()) << "the room is full";
    EXPECT_EQ(room->roomName->text(), LobbyRoomMenu::LOADING);
    EXPECT_TRUE(room->runBtn->gameObject()->activeSelf());
    EXPECT_FALSE(room->runBtn->interactable());

    // One friend leaves and the server gets 20 turns to take note, so the next attempt finds a
    // place. The limit of 5 s below covers one full interval of 4 s between attempts.
    b.client.LeaveRoom();
    net.Pump(20);
    ASSERT_TRUE(Until([&] { return engine::NetClient::Main().InRoom(); }, 5.0f)) << "a retry gets in";
    EXPECT_EQ(engine::NetClient::Main().CurrentRoom()->Name(), "tigers");
    EXPECT_EQ(engine::NetClient::Main().CurrentRoom()->MaxPlayers(), 2);
    EXPECT_TRUE(photon->createCustomRoom) << "the retry keeps the friends' room";
    EXPECT_EQ(photon->createCustomRoomSize, 2);
    Run(0.2f);
    EXPECT_EQ(room->roomName->text(), "tigers");
    EXPECT_FALSE(room->runBtn->gameObject()->activeSelf()) << "not the master";
}

// The tutorial is on for a new player (and after the settings' switch turns it on): PLAY runs it and
// turns it off, so the next PLAY opens the lobby.
TEST_F(LobbyTest, PlayRunsTheTutorialWhileItIsOnThenTheLobby) {
    MainMenu* main = AbstractMenu::GetMainMenu();
    ASSERT_NE(main, nullptr);
    main->characterMenu->OnPlayPress();
    // A level index of -1 stands for the tutorial, which is why the later PLAY is checked to have
    // any other value.
    EXPECT_EQ(game->levelSceneid, -1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("tutorial"), 1) << "the settings show it off from now on";
    Frames(30);
    EXPECT_EQ(game->gameState, State::GAME_PLAY);
    ASSERT_NE(game->GetLevel(), nullptr);

    game->ToMainMenuForce();
    Frames(30);
    main->characterMenu->OnPlayPress();
    EXPECT_EQ(game->gameState, State::GAME_LOBBY);
    EXPECT_NE(game->levelSceneid, -1);

    // The play screen's tutorial button runs it too, and switches it off as well.
    game->ToMainMenuForce();
    Frames(30);
    // Here 0 means on and 1 means off. It is put back to 0 first, because the 1 left by the
    // earlier PLAY would make the last check pass even if the button wrote nothing.
    engine::PlayerPrefs::SetInt("tutorial", 0);
    main->characterMenu->OnTutorialPress();
    EXPECT_EQ(game->levelSceneid, -1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("tutorial"), 1);
}

} // namespace
