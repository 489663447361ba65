#include "game/racers/CharAvatar.h"

#include "engine/core/Reflect.h"
#include "game/race/EnvObject.h"
#include "game/race/FallDownArea.h"

ENGINE_REGISTER(CharAvatar);

void CharAvatar::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("speed", &CharAvatar::speed)
        .Field("lianashift", &CharAvatar::lianashift)
        .Field("lianaXshift", &CharAvatar::lianaXshift);
}

// The acceptance rules of a death. The racer's state machine replaces the direct state write with its
// DIE request (rag-doll, soul, sounds, the message to the other clients).
bool CharAvatar::DieAction(DeathType deathType) {
    if (characterState == CharacterState::IDLE || characterState == CharacterState::FINISH) return false;
    bool isHit = deathType == DeathType::NONE || deathType == DeathType::JUMP_DEATH;
    if (isHit && (characterState == CharacterState::DIE || isResurecting || IsShielded())) return false;
    lastDeathType = deathType;
    characterState = CharacterState::DIE;
    return true;
}

// The state machine adds the "ReciveSyncRespawnPos" message to all clients; here the point is kept as if
// it had come back.
void CharAvatar::SetLastFallDownArea(FallDownArea* area) {
    lastFallDownArea = area;
    if (IsDrivenHere()) syncRespawnPos = area ? area->GetRespawn(photonID) : engine::Vector3{};
}

void CharAvatar::SetGroundRiched() {
    if (isGroundRiched || isFlying) return;
    isFallDown = false;
    isGroundRiched = true;
    isOnLiana = false;
    RunAction();
}

// The state machine replaces the direct write with its RUN request.
void CharAvatar::RunAction() {
    if (characterState == CharacterState::IDLE || characterState == CharacterState::FINISH) return;
    if (characterState == CharacterState::DIE && !isResurecting) return;
    characterState = CharacterState::RUN;
}

// The shield ability is a child of the racer; abilities fill this in.
bool CharAvatar::IsShielded() const { return false; }

// Animator triggers; the racer's look fills them in.
void CharAvatar::MakeRunAnim() {}
void CharAvatar::MakeJumpAnim() {}
