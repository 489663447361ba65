/*
 * Registers the monster and passes its hits unchanged to the base obstacle.
 */
#include "game/race/ObstaclesMonster.h"

#include "engine/core/Reflect.h"

ENGINE_REGISTER(ObstaclesMonster);

void ObstaclesMonster::HitObstacle(CharAvatar* charAvatar) { Obstacles::HitObstacle(charAvatar); }
