/*
 * Passes the platform's path and speed along with the spawn request, as unnamed values whose order
 * tells them apart: moveFrom, moveTo, speed.
 */
#include "game/race/FlyBlockSyncSpawner.h"

#include "engine/core/Reflect.h"

ENGINE_REGISTER(FlyBlockSyncSpawner);

void FlyBlockSyncSpawner::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("moveFrom", &FlyBlockSyncSpawner::moveFrom)
        .Field("moveTo", &FlyBlockSyncSpawner::moveTo)
        .Field("speed", &FlyBlockSyncSpawner::speed);
}

void FlyBlockSyncSpawner::Spawn(int seed) {
    Request(seed, {engine::Value(moveFrom), engine::Value(moveTo), engine::Value(speed)});
}
