/*
 * Checks the game state on each update and moves the race on by three timers. In the lobby, one
 * counts the time without a room and then goes offline, and another counts the master's time in a
 * room and then asks for the start. In play, the third runs once the racers have all finished,
 * then leaves the room and ends the level.
 */
#include "game/menus/RaceFlowStandIn.h"

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/net/NetClient.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/race/RaceScreen.h"
#include "game/racers/CharAvatar.h"

ENGINE_REGISTER(RaceFlowStandIn);

void RaceFlowStandIn::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("lobbyWait", &RaceFlowStandIn::lobbyWait)
        .Field("connectWait", &RaceFlowStandIn::connectWait)
        .Field("finishedWait", &RaceFlowStandIn::finishedWait);
}

void RaceFlowStandIn::Update() {
    if (!GameController::IsExist() || !PhotonController::IsExist()) return;
    GameController* game = GameController::Instance();
    PhotonController* photon = PhotonController::Instance();
    // Unscaled, so a changed time scale does not stretch or freeze the waits.
    const float dt = engine::Time::unscaledDeltaTime();
    using State = GameController::GameState;

    if (game->gameState == State::GAME_LOBBY && !lobbyScreenExists) {
        engine::NetClient& net = engine::NetClient::Main();
        if (!net.InRoom() && !net.OfflineMode()) {
            connectTime_ += dt;
            if (connectTime_ >= connectWait) {
                connectTime_ = 0.0f;
                photon->SetOfflineMode(true); // a local room at once, this client its master
            }
            return;
        }
        connectTime_ = 0.0f;
        if (!net.InRoom() || !net.IsMasterClient() || photon->isLevelStarted() || startAsked_) {
            lobbyTime_ = 0.0f;
            return;
        }
        lobbyTime_ += dt;
        if (lobbyTime_ < lobbyWait) return;
        // Limits the request to one per lobby visit; the flag is cleared once the state is no
        // longer the lobby.
        startAsked_ = true;
        photon->CheckIfWeCanStartLevel(true);
        return;
    }
    startAsked_ = false;
    lobbyTime_ = 0.0f;
    connectTime_ = 0.0f;

    // The race menu's finish panel ends the race itself once it exists.
    if (game->gameState != State::GAME_PLAY || RaceScreen::showFinishMenu) {
        finishedTime_ = 0.0f;
        return;
    }
    const CharAvatar* me = photon->myAvatar.get();
    // Starts from the local avatar, so an empty racer list cannot pass as a finished race.
    bool allFinished = me && me->isFinished();
    photon->ForEachRacer([&](const CharAvatar* r) { allFinished = allFinished && r->isFinished(); });
    if (!allFinished) {
        finishedTime_ = 0.0f;
        return;
    }
    finishedTime_ += dt;
    if (finishedTime_ < finishedWait) return;
    finishedTime_ = 0.0f;
    photon->DisonectFromPhoton();
    game->ToMainMenu();
    game->EndLvl();
}
