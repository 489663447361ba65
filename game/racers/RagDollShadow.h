#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector3.h"

class RagDollElement;
namespace engine {
class Rigidbody2D;
}

// One physics body of a rag-doll. While its object is active the bone it drives follows it, blending
// from the animated pose into the physics one over eight frames.
class RagDollShadow : public engine::Component {
    ENGINE_CLASS(RagDollShadow, engine::Component)

public:
    static constexpr float kBlendStep = 0.125f;

    engine::Ref<RagDollElement> ragDollElement; // set by the element
    engine::Vector3 positionCompensation;
    engine::Vector3 rotateCompensation; // degrees about the bone's own axes
    engine::Vector3 rotateInitial;      // degrees
    float lerpFactor = 0.05f;
    float startLerpFactor = 0.05f;
    engine::Ref<engine::Rigidbody2D> myRigitBody;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
