#pragma once

#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace engine {
class Texture2D;
}

// Light-map settings applied on request. Nothing is lit from maps here: a request is taken and dropped.
class SetLightmapsManually : public engine::Component {
    ENGINE_CLASS(SetLightmapsManually, engine::Component)

public:
    int m_lightmapIndex = 255;
    float m_lightmapTilingX = 1.0f;
    float m_lightmapTilingY = 1.0f;
    float m_lightmapOffsetX = 0.0f;
    float m_lightmapOffsetY = 0.0f;
    bool m_setLightmapValues = false;
    std::vector<std::shared_ptr<engine::Texture2D>> m_lightmapArray;
    bool m_setLightmapArray = false;

    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
