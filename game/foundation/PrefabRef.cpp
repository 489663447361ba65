/*
 * Lists the template reference in the engine's field table as "prefab".
 */
#include "game/foundation/PrefabRef.h"

#include "engine/core/Reflect.h"

ENGINE_REGISTER(PrefabRef);

void PrefabRef::Reflect(engine::ClassBuilder<engine::Component>& b) { b.Field("prefab", &PrefabRef::prefab); }
