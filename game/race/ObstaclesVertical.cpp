/*
 * Kills a racer at a wall and marks the racer with the wall's fall area, a mark that also makes
 * further wall touches count for nothing while it stands.
 */
#include "game/race/ObstaclesVertical.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/race/FallDownArea.h"

ENGINE_REGISTER(ObstaclesVertical);

void ObstaclesVertical::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("fallDownArea", &ObstaclesVertical::fallDownArea);
}

void ObstaclesVertical::Awake() {
    if (fallDownArea) return;
    if (engine::Transform* parent = transform()->parent())
        fallDownArea = parent->gameObject()->GetComponent<FallDownArea>();
}

void ObstaclesVertical::HitObstacle(CharAvatar* charAvatar) {
    if (!charAvatar || charAvatar->lastFallDownArea) return;
    // Announced before the death request, so the racer comes back where the wall says.
    charAvatar->SetLastFallDownArea(fallDownArea.get());
    // A refused death takes the mark back; left set, it would make the check above swallow the
    // racer's next wall hit.
    if (!charAvatar->DieAction(_deathType)) {
        charAvatar->SetLastFallDownArea(nullptr);
        return;
    }
    // Set again so the wall's area stands whatever DieAction did to it.
    charAvatar->SetLastFallDownArea(fallDownArea.get());
    RecordDeath(charAvatar);
}
