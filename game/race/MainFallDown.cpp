/*
 * Passes a hit on to FallDownArea only for a racer whose lastFallDownArea is unset.
 */
#include "game/race/MainFallDown.h"

#include "engine/core/Reflect.h"

ENGINE_REGISTER(MainFallDown);

void MainFallDown::HitObstacle(CharAvatar* charAvatar) {
    if (charAvatar && !charAvatar->lastFallDownArea) FallDownArea::HitObstacle(charAvatar);
}
