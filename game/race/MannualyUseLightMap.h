#pragma once

#include "engine/core/Component.h"

// A renderer's place in a light map. Nothing is lit from maps here, so it keeps its settings only.
class MannualyUseLightMap : public engine::Component {
    ENGINE_CLASS(MannualyUseLightMap, engine::Component)

public:
    int m_lightmapIndex = 0;
    float m_lightmapTilingX = 1.0f;
    float m_lightmapTilingY = 1.0f;
    float m_lightmapOffsetX = 0.0f;
    float m_lightmapOffsetY = 0.0f;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
