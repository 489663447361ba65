// The lobby screens as headless pictures: four and eight cards, the offline panel, the private lobby.
#include "tests/menus/LobbyFixture.h"

using namespace lobbytest;

namespace {

TEST_F(LobbyTest, LobbyScreensLookFinished) {
    LocalLobby(4);
    Seconds(4.5f);
    Shot("lobby_4");
}

TEST_F(LobbyTest, FullLobbyLooksFinished) {
    LobbyMenu* lobby = LocalLobby(8);
    Seconds(4.5f);
    // The arrivals that would come over the next seconds, at once.
    for (int i = 0; i < 8 && photon->players.size() < 7; ++i) lobby->AddVirtualRandomPlayer(false);
    Seconds(0.5f);
    ASSERT_EQ(photon->players.size(), 7u);
    Shot("lobby_8");
}

TEST_F(LobbyTest, OfflinePanelLooksFinished) {
    info->roomSize = 6;
    game->gameState = State::GAME_LOBBY;
    photon->SetOfflineMode(true);
    GUIController::Instance()->ShowMenu(Id::LOBBY, true);
    Seconds(2.3f);
    Shot("lobby_offline");
}

TEST_F(LobbyTest, PrivateLobbyLooksFinished) {
    info->roomSize = 3;
    game->gameState = State::GAME_LOBBY;
    game->levelSceneid = 1;
    photon->SetOfflineMode(true);
    engine::NetClient& net = engine::NetClient::Main();
    net.LeaveRoom();
    net.JoinOrCreateRoom("tigers", {.maxPlayers = 3, .isOpen = true, .isVisible = false});
    GUIController::Instance()->ShowMenu(Id::LOBBY_ROOM, true);
    Seconds(1.0f);
    Shot("lobby_private");
}

} // namespace
