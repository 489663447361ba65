#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace engine {
class Material;
}

// The start portal's swirl: turns its material's rotation parameters with time, and leaves the material
// unturned when it goes.
class Portal : public engine::Component {
    ENGINE_CLASS(Portal, engine::Component)

public:
    float timeScale = 1.0f;
    std::shared_ptr<engine::Material> portalMaterial; // the object's renderer's own when unset
    float cachedTime = 0.0f;
    float time = 0.0f;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
