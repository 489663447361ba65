/*
 * Passes a build call on to the listed children in list order, with no test of its own.
 */
#include "game/race/EnvObjectBucket.h"

#include "engine/core/Reflect.h"
#include "game/foundation/SmartLogger.h"

ENGINE_REGISTER(EnvObjectBucket);

void EnvObjectBucket::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("envObjects", &EnvObjectBucket::envObjects);
}

void EnvObjectBucket::Spawn(int seed) {
    for (size_t i = 0; i < envObjects.size(); ++i) {
        // From seed 10, child 0 gets 1247 and child 1 gets 2484. A missing entry still uses up its
        // place, so the later seeds do not shift.
        int childSeed = engine::WrapAdd(seed, engine::WrapMul(1237, static_cast<int>(i) + 1));
        if (EnvObject* child = envObjects[i].get())
            child->Spawn(childSeed);
        else
            SmartLogger::LogError("EnvObjectBucket \"" + name() + "\": entry " + std::to_string(i) + " is missing");
    }
}
