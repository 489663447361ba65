#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

#include <memory>

namespace engine {
class Material;
}

// A level's sky: the race camera takes its colours when the level is created, and a copy of its sky material
// (the panorama round the horizon that the sky's turn moves), so the turn of one race never reaches the template.
class LevelSky : public engine::Component {
    ENGINE_CLASS(LevelSky, engine::Component)

public:
    engine::Color skyTopColor{0.25f, 0.55f, 0.92f, 1.0f};
    engine::Color skyBottomColor{0.80f, 0.92f, 1.0f, 1.0f};
    std::shared_ptr<engine::Material> skyMaterial;
    std::shared_ptr<engine::Material> given; // the copy the camera holds

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
