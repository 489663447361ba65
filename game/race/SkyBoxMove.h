#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace engine {
class Material;
}

// Turns the sky with the local racer's run, and gives it back unturned when it goes.
class SkyBoxMove : public engine::Component {
    ENGINE_CLASS(SkyBoxMove, engine::Component)

public:
    static constexpr const char* kRotation = "_Rotation";

    std::shared_ptr<engine::Material> defaultSkyBox; // the race camera's sky when unset
    float rotateFrom = 0.0f;                         // degrees
    float scaleRoateFactor = 0.1f;
    float rotation = 0.0f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
