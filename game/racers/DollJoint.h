#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class HingeJoint2D;
class Rigidbody2D;
} // namespace engine

// Keeps a rag-doll limb on its hinge: a limb thrown hard stretches its joint in one step, which reads as a
// limb coming off; this puts it back where the two anchors meet and evens out the two bodies' speeds.
class DollJoint : public engine::Component {
    ENGINE_CLASS(DollJoint, engine::Component)

public:
    bool affectAttached = true;
    float maxStrechTreshold = 0.1f; // beyond this gap the limb is put back at once
    float affectOnAttached = 0.1f;
    engine::Ref<engine::HingeJoint2D> hingeJoint;
    engine::Ref<engine::Rigidbody2D> myRigitBody;

    void Awake() override;
    void FixedUpdate() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
