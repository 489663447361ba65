/*
 * Each physics step evens out the velocities of a limb and the body its hinge connects to, then
 * moves the limb so that its anchor approaches the connected one. Awake fetches the hinge and body
 * that FixedUpdate depends on; without either, or without a connected body, the step does nothing.
 */
#include "game/racers/DollJoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflect.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"

ENGINE_REGISTER(DollJoint);

void DollJoint::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("affectAttached", &DollJoint::affectAttached)
        .Field("maxStrechTreshold", &DollJoint::maxStrechTreshold)
        .Field("affectOnAttached", &DollJoint::affectOnAttached);
}

void DollJoint::Awake() {
    hingeJoint = GetComponent<engine::HingeJoint2D>();
    myRigitBody = GetComponent<engine::Rigidbody2D>();
}

void DollJoint::FixedUpdate() {
    engine::HingeJoint2D* hinge = hingeJoint.get();
    engine::Rigidbody2D* body = myRigitBody.get();
    engine::Rigidbody2D* other = hinge ? hinge->connectedBody() : nullptr;
    if (!hinge || !body || !other) return;
    const engine::Vector2 a = hinge->worldAnchor();
    const engine::Vector2 c = hinge->worldConnectedAnchor();
    const engine::Vector2 p = body->position();
    // With affectAttached set, f is 0 and the connected body keeps its velocity.
    const float f = affectAttached ? 0.0f : engine::Mathf::Clamp01(affectOnAttached);
    float g = 1.0f;
    const engine::Vector2 v1 = body->velocity(), v2 = other->velocity();
    const float s1 = v1.magnitude(), s2 = v2.magnitude();
    if (s1 > 0.05f && s2 > 0.05f) {
        g = s2 / s1;
        // Limb speed 2 against 4 gives g = 2, folded to 0.5, so the limb moves a quarter of the
        // way to the mean.
        if (g > 1.0f) g = 1.0f - 1.0f / g;
        // Both ease toward their mean speed: a limb moving with its parent keeps its speed.
        const engine::Vector2 h = (v2 + v1) * 0.5f;
        body->SetVelocity(v1 + (h - v1) * engine::Mathf::Clamp01(g * 0.5f));
        other->SetVelocity(v2 + (h - v2) * f);
    }
    const engine::Vector2 target = c - (a - p); // where the two anchors coincide
    if ((a - c).magnitude() > maxStrechTreshold)
        body->SetPosition(target);
    else
        body->SetPosition(p + (target - p) * engine::Mathf::Clamp01(g * 0.5f));
}
