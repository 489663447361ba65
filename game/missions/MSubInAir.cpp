/*
 * Polls the local racer and publishes the factor only when it flips, because each AddMSubFactor
 * call makes the controller rebuild its list of counting challenges.
 */
#include "game/missions/MSubInAir.h"

#include "engine/core/Reflect.h"
#include "game/missions/MTaskController.h"
#include "game/multiplayer/PhotonController.h"
#include "game/racers/CharAvatar.h"

ENGINE_REGISTER(MSubInAir);

void MSubInAir::TaskUpdate() {
    CharAvatar* local = PhotonController::LocalAvatar();
    bool inAir = local && (local->isFlying || local->IsJumpingUp() || local->isFallDown);
    if (inAir == isInAir) return;
    isInAir = inAir;
    MTaskController::AddMSubFactor(kFactor, inAir ? 1.0f : 0.0f);
}
