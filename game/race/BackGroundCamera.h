#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "engine/render/Camera.h"

// Moves a background layer's camera at a fraction of a followed point's movement (parallax); far off,
// it jumps across instead of gliding.
class BackGroundCamera : public engine::Component {
    ENGINE_CLASS(BackGroundCamera, engine::Component)

public:
    static constexpr float kJumpDistance = 10.0f;

    engine::Ref<engine::Camera> _camera;
    engine::Vector3 cameraShift;
    // The fraction of the followed point's movement.
    engine::Vector3 scaleMoveFactor{1.0f, 1.0f, 1.0f};
    engine::Ref<engine::Transform> followTo;
    // Lowest height.
    float minY = -1000.0f;

    // Jumps to the local racer's place at once.
    void FixPos();

    void Awake() override;
    void LateUpdate() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
