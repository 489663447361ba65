/*
 * Exposes a set's templates and id as fields, which BackEnvPool reads in Awake.
 */
#include "game/race/BackEnvSet.h"

#include "engine/core/Reflect.h"
#include "game/race/BackEnvObject.h"

ENGINE_REGISTER(BackEnvSet);

void BackEnvSet::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("backEnvObjects", &BackEnvSet::backEnvObjects).Field("setID", &BackEnvSet::setID);
}
