/*
 * Exposes lightmap index, tiling, offset and two flags to level data, and lowers both flags on
 * each update while leaving the numbers as they are.
 */
#include "game/race/SetLightmapsManually.h"

#include "engine/core/Reflect.h"

ENGINE_REGISTER(SetLightmapsManually);

void SetLightmapsManually::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("m_lightmapIndex", &SetLightmapsManually::m_lightmapIndex)
        .Field("m_lightmapTilingX", &SetLightmapsManually::m_lightmapTilingX)
        .Field("m_lightmapTilingY", &SetLightmapsManually::m_lightmapTilingY)
        .Field("m_lightmapOffsetX", &SetLightmapsManually::m_lightmapOffsetX)
        .Field("m_lightmapOffsetY", &SetLightmapsManually::m_lightmapOffsetY)
        .Field("m_setLightmapValues", &SetLightmapsManually::m_setLightmapValues)
        .Field("m_setLightmapArray", &SetLightmapsManually::m_setLightmapArray);
}

// A flag raised in data or by other code lasts no longer than the next Update.
void SetLightmapsManually::Update() {
    m_setLightmapValues = false;
    m_setLightmapArray = false;
}
