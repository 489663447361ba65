#pragma once

#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace engine {
class Texture2D;
}

// Light maps for a level template. Nothing is lit from maps here, so it keeps its settings only.
class MannualyAddLightMap : public engine::Component {
    ENGINE_CLASS(MannualyAddLightMap, engine::Component)

public:
    std::vector<std::shared_ptr<engine::Texture2D>> m_lightmapArray;
    bool m_setLightmapArray = true;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
