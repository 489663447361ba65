/*
 * Registers the component and exposes its light map index, tiling and offset to reflection, so a
 * template can set them; the defaults are index 0, tiling 1 and offset 0.
 */
#include "game/race/MannualyUseLightMap.h"

#include "engine/core/Reflect.h"

ENGINE_REGISTER(MannualyUseLightMap);

void MannualyUseLightMap::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("m_lightmapIndex", &MannualyUseLightMap::m_lightmapIndex)
        .Field("m_lightmapTilingX", &MannualyUseLightMap::m_lightmapTilingX)
        .Field("m_lightmapTilingY", &MannualyUseLightMap::m_lightmapTilingY)
        .Field("m_lightmapOffsetX", &MannualyUseLightMap::m_lightmapOffsetX)
        .Field("m_lightmapOffsetY", &MannualyUseLightMap::m_lightmapOffsetY);
}
