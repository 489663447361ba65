#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Renderer;
}

// Scrolls its renderer's texture sideways with time (a meteor's burning trail).
class MeteorShader : public engine::Component {
    ENGINE_CLASS(MeteorShader, engine::Component)

public:
    float offset = 0.0f;
    engine::Ref<engine::Renderer> myRenderer; // the object's own renderer when unset
    float power = 0.1f;

    void Awake() override;
    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
