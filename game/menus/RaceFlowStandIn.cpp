#include "game/menus/RaceFlowStandIn.h"

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/race/RaceScreen.h"
#include "game/racers/CharAvatar.h"

ENGINE_REGISTER(RaceFlowStandIn);

void RaceFlowStandIn::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("finishedWait", &RaceFlowStandIn::finishedWait);
}

void RaceFlowStandIn::Update() {
    if (!GameController::IsExist() || !PhotonController::IsExist()) return;
    GameController* game = GameController::Instance();
    PhotonController* photon = PhotonController::Instance();
    const float dt = engine::Time::unscaledDeltaTime();
    using State = GameController::GameState;

    // The race menu's finish panel ends the race itself once it exists.
    if (game->gameState != State::GAME_PLAY || RaceScreen::showFinishMenu) {
        finishedTime_ = 0.0f;
        return;
    }
    const CharAvatar* me = photon->myAvatar.get();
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
