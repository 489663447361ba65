/*
 * Runs the wait in a named room. Show resets the state, then Update, each frame, either watches
 * the roster while in a room or counts the time spent without one and calls Retry. A changed
 * player count makes PhotonController check whether the level can start. The run button follows
 * the same state: in a room only the master sees it, and without a room it is visible but cannot
 * be pressed.
 */
#include "game/menus/LobbyRoomMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/net/NetClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/multiplayer/NetworkTest.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/GameController.h"

ENGINE_REGISTER(LobbyRoomMenu);

void LobbyRoomMenu::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("roomName", &LobbyRoomMenu::roomName).Field("runBtn", &LobbyRoomMenu::runBtn);
    b.Method("PlayWithNoChecking", &LobbyRoomMenu::PlayWithNoChecking);
}

namespace {

engine::NetClient& Net() { return engine::NetClient::Main(); }

} // namespace

void LobbyRoomMenu::Show() {
    counter = 0;
    time = 0.0f;
    // Zero makes the first frame in a room that has players count as a roster change, so the start
    // is checked at once on entering.
    lastRoster_ = 0;
    ShowShared();
    AddTmpMainCharAsBot();
    if (PhotonController::IsExist())
        if (NetworkTest* probe = PhotonController::Instance()->networkTest.get()) probe->StartNetworkCheck();
    if (runBtn) {
        runBtn->gameObject()->SetActive(true);
        runBtn->SetInteractable(false);
    }
}

void LobbyRoomMenu::PlayWithNoChecking() {
    if (PhotonController::IsExist()) PhotonController::Instance()->CheckIfWeCanStartLevel(true);
}

void LobbyRoomMenu::Update() {
    if (!isShow_ || !PhotonController::IsExist()) return;
    if (BackPressed()) ToMainMenu();
    engine::NetClient& net = Net();
    PhotonController* photon = PhotonController::Instance();
    if (net.InRoom()) {
        if (runBtn) runBtn->gameObject()->SetActive(net.IsMasterClient());
        // A newcomer's racer arrives after the newcomer's notice, whose start check it missed: the
        // master checks again whenever the roster changes, so a room that fills up starts.
        if (photon->players.size() != lastRoster_) {
            lastRoster_ = photon->players.size();
            photon->CheckIfWeCanStartLevel(false);
        }
    } else {
        time += engine::Time::deltaTime();
        const engine::NetState state = net.State();
        // In other connection states the retry waits while time keeps growing, so it fires on the
        // first frame that allows it: if the state only settles at 6 s, the retry comes at 6 s.
        if (time >= kRetryEvery && (state == engine::NetState::ConnectedToMaster || net.IsIdle())) Retry();
        if (runBtn) runBtn->gameObject()->SetActive(true);
    }
    if (runBtn) runBtn->SetInteractable(net.InRoom() && net.IsMasterClient());
    UpdateLevel();
    if (roomName) {
        const std::string shown = net.InRoom() ? net.CurrentRoom()->Name() : LOADING;
        if (roomName->text() != shown) roomName->SetText(shown);
    }
    UpdateCards();
}

void LobbyRoomMenu::Retry() {
    time = 0.0f;
    PhotonController* photon = PhotonController::Instance();
    const int size = photon->createCustomRoomSize;
    // Starting matchmaking clears the room settings; the screen keeps trying the same room.
    GameController::Instance()->ConnectToLvlWithFriends(true);
    photon->createCustomRoom = true;
    photon->createCustomRoomSize = size;
    // Without a master connection this attempt ends with ConnectToLvlWithFriends; the join itself
    // has to wait for a later retry, at least 4 s on.
    if (Net().State() == engine::NetState::ConnectedToMaster) {
        photon->SetOfflineMode(false);
        Net().JoinOrCreateRoom(photon->createCustomRoomName,
                               {.maxPlayers = photon->createCustomRoomSize, .isOpen = true, .isVisible = false});
    }
}
