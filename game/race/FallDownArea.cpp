/*
 * Turns a touch into a fall death for a racer driven by this client and supplies the position
 * where it comes back. HitAsFall links the racer to the area before asking for the death, and
 * unlinks it when the death is refused.
 */
#include "game/race/FallDownArea.h"

#include "engine/core/Reflect.h"
#include "game/foundation/SmartLogger.h"

ENGINE_REGISTER(FallDownArea);

void FallDownArea::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("respawnPoint", &FallDownArea::respawnPoint)
        .Field("additionalDeathDelay", &FallDownArea::additionalDeathDelay);
}

void FallDownArea::HitObstacle(CharAvatar* charAvatar) { HitAsFall(charAvatar); }

bool FallDownArea::HitAsFall(CharAvatar* charAvatar) {
    if (!charAvatar || !charAvatar->IsDrivenHere() || charAvatar->lastFallDownArea) return false;
    // Only the fall area names the death before asking: a refused fall still counts as the cause.
    if (charAvatar->characterState != CharAvatar::CharacterState::DIE) RecordDeath(charAvatar);
    // Set before DieAction so the area is known while the death is handled. If it stayed set after
    // a refusal, the check at the top would ignore the racer's next fall.
    charAvatar->SetLastFallDownArea(this);
    if (!charAvatar->DieAction(CharAvatar::DeathType::FALL_DEATH)) {
        charAvatar->SetLastFallDownArea(nullptr);
        return false;
    }
    return true;
}

engine::Vector3 FallDownArea::respawn() const {
    if (engine::Transform* point = respawnPoint.get()) return point->position();
    SmartLogger::LogError("FallDownArea \"" + name() + "\" has no respawn point");
    return {};
}

engine::Vector3 FallDownArea::GetRespawn(int) { return respawn(); }
