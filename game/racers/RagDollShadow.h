#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector3.h"

class RagDollElement;
namespace engine {
class DistanceJoint2D;
class HingeJoint2D;
class Rigidbody2D;
} // namespace engine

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
    engine::Ref<engine::DistanceJoint2D> myDstJoint; // either joint may be absent
    engine::Ref<engine::HingeJoint2D> myHingeJoint;

    // Set-up of a doll: the joints' connected anchors put where this body's anchors lie now, so the doll
    // starts whole; a connected body with no collider is first moved onto the hinge.
    void FixAnchor();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
