/*
 * Registers the component and exposes its flag, but not the texture list, to reflection.
 */
#include "game/race/MannualyAddLightMap.h"

#include "engine/core/Reflect.h"

ENGINE_REGISTER(MannualyAddLightMap);

void MannualyAddLightMap::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("m_setLightmapArray", &MannualyAddLightMap::m_setLightmapArray);
}
