/*
 * Forwards a trigger touch to the linked obstacle's TryToHitObstacle, which does the filtering;
 * with no link set the touch is ignored.
 */
#include "game/race/ObstacleHit.h"

#include "engine/core/Reflect.h"
#include "game/race/Obstacles.h"

ENGINE_REGISTER(ObstacleHit);

void ObstacleHit::Reflect(engine::ClassBuilder<engine::Component>& b) { b.Field("obstacle", &ObstacleHit::obstacle); }

void ObstacleHit::OnTriggerEnter2D(engine::Collider2D* other) {
    if (Obstacles* o = obstacle.get()) o->TryToHitObstacle(other);
}
