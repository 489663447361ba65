/*
 * Makes a bone follow a physics body and prepares that body's joints. FixAnchor runs at set-up,
 * after the body has been placed on its bone, because it reads the joints' present world
 * positions. Enabling the object then restarts the blend, and LateUpdate moves the linked
 * element's bone towards the body with a growing share. Without a linked element LateUpdate does
 * nothing.
 */
#include "game/racers/RagDollShadow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/racers/RagDollElement.h"

#include <algorithm>

ENGINE_REGISTER(RagDollShadow);

void RagDollShadow::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("positionCompensation", &RagDollShadow::positionCompensation)
        .Field("rotateCompensation", &RagDollShadow::rotateCompensation)
        .Field("rotateInitial", &RagDollShadow::rotateInitial)
        .Field("startLerpFactor", &RagDollShadow::startLerpFactor);
}

void RagDollShadow::Awake() {
    myRigitBody = GetComponent<engine::Rigidbody2D>();
    myDstJoint = GetComponent<engine::DistanceJoint2D>();
    myHingeJoint = GetComponent<engine::HingeJoint2D>();
}

namespace {

// A world point in a body's own space.
engine::Vector2 InBodySpace(engine::Rigidbody2D* body, engine::Vector2 world) {
    const engine::Vector3 local = body->transform()->InverseTransformPoint({world.x, world.y, 0.0f});
    return {local.x, local.y};
}

} // namespace

void RagDollShadow::FixAnchor() {
    // Looked up here as well as in Awake, so set-up does not depend on Awake having run.
    if (!myDstJoint) myDstJoint = GetComponent<engine::DistanceJoint2D>();
    if (!myHingeJoint) myHingeJoint = GetComponent<engine::HingeJoint2D>();
    if (engine::HingeJoint2D* hinge = myHingeJoint.get()) {
        if (engine::Rigidbody2D* other = hinge->connectedBody()) {
            const engine::Vector2 at = hinge->worldAnchor();
            // The move has to precede InBodySpace below, which measures the anchor from the other
            // body's present place.
            if (!other->GetComponent<engine::Collider2D>()) other->transform()->SetPosition({at.x, at.y, 0.0f});
            // Automatic configuration is switched off first so that it does not replace the anchor
            // set by hand.
            hinge->SetAutoConfigureConnectedAnchor(false);
            hinge->SetConnectedAnchor(InBodySpace(other, at));
        }
    }
    if (engine::DistanceJoint2D* distance = myDstJoint.get()) {
        distance->SetAnchor({0.0f, 0.0f});
        if (engine::Rigidbody2D* other = distance->connectedBody()) {
            distance->SetAutoConfigureConnectedAnchor(false);
            distance->SetConnectedAnchor(InBodySpace(other, distance->worldAnchor()));
        }
    }
}

void RagDollShadow::OnEnable() { lerpFactor = startLerpFactor; }

void RagDollShadow::OnDisable() { lerpFactor = 0.0f; }

void RagDollShadow::LateUpdate() {
    RagDollElement* element = ragDollElement.get();
    if (!element) return;
    engine::Transform* bone = element->transform();
    const float k = engine::Mathf::Clamp01(lerpFactor);
    const engine::Vector3 from = bone->position();
    // The position compensation is added along world axes, while the rotation compensation below
    // multiplies on the right and so turns about the body's own axes.
    const engine::Vector3 to = transform()->position() + positionCompensation;
    bone->SetPosition(from + (to - from) * k);
    const engine::Quaternion before = bone->rotation();
    const engine::Quaternion target = transform()->rotation() * engine::Quaternion::Euler(rotateCompensation);
    if (lerpFactor < 1.0f) {
        bone->SetRotation(engine::Quaternion::Lerp(before, target, lerpFactor));
        // From the default start of 0.05 the shares are 0.05, 0.175, 0.3 up to 0.925 over eight
        // frames; the next step would give 1.05 and is capped at 1, after which the bone takes the
        // target rotation directly.
        lerpFactor = std::min(lerpFactor + kBlendStep, 1.0f);
    } else {
        bone->SetRotation(target);
    }
}
