/*
 * Turns anchors given in transform space into the body-local anchors Box2D wants, and back again
 * when the connected anchor is configured automatically. Setters store a value and call Remake,
 * while derived joints reach LocalAnchors from their Create, directly or through FillDistanceDef.
 */
#include "engine/physics/AnchoredJoint2D.h"

#include "engine/core/Reflect.h"

#include <box2d/box2d.h>

namespace engine {

ENGINE_REGISTER(AnchoredJoint2D);

namespace {
// A zero scale would give an infinite or undefined anchor, so the value is then kept undivided.
float Div(float a, float b) { return b == 0.0f ? a : a / b; }
} // namespace

void AnchoredJoint2D::Reflect(ClassBuilder<Component>& b) {
    b.Field("anchor", &AnchoredJoint2D::anchor_)
        .Field("connectedAnchor", &AnchoredJoint2D::connectedAnchor_)
        .Field("autoConfigureConnectedAnchor", &AnchoredJoint2D::autoConfigureConnectedAnchor_);
}

void AnchoredJoint2D::SetAnchor(Vector2 anchor) {
    anchor_ = anchor;
    Remake();
}

void AnchoredJoint2D::SetConnectedAnchor(Vector2 anchor) {
    connectedAnchor_ = anchor;
    // Left on, the flag would make the next LocalAnchors call overwrite the anchor just given.
    autoConfigureConnectedAnchor_ = false;
    Remake();
}

void AnchoredJoint2D::SetAutoConfigureConnectedAnchor(bool automatic) {
    autoConfigureConnectedAnchor_ = automatic;
    Remake();
}

Vector2 AnchoredJoint2D::worldAnchor() const {
    const Vector3 w = transform()->TransformPoint({anchor_.x, anchor_.y, 0.0f});
    return {w.x, w.y};
}

Vector2 AnchoredJoint2D::worldConnectedAnchor() const {
    const Transform* ct = connectedTransform();
    if (!ct) return connectedAnchor_;
    const Vector3 w = ct->TransformPoint({connectedAnchor_.x, connectedAnchor_.y, 0.0f});
    return {w.x, w.y};
}

void AnchoredJoint2D::LocalAnchors(b2Body* connected, b2Body* own, b2Vec2& localA, b2Vec2& localB) {
    // Anchors are in transform space, which the object's scale stretches; Box2D's body frame is not.
    const Vector3 s = transform()->lossyScale();
    // The scale is multiplied in here because the body frame carries only position and rotation.
    localB.Set(anchor_.x * s.x, anchor_.y * s.y);
    const Transform* ct = connectedTransform();
    const Vector3 cs = ct ? ct->lossyScale() : Vector3::one;
    if (autoConfigureConnectedAnchor_) {
        const b2Vec2 world = own->GetWorldPoint(localB);
        localA = connected->GetLocalPoint(world);
        // Stores the result in the form the manual branches read back: localA.x = 4 under a scale
        // of 2 is kept as 2, and 2 * 2 gives 4 again. Without a connected transform the world
        // point itself is kept.
        connectedAnchor_ = ct ? Vector2(Div(localA.x, cs.x), Div(localA.y, cs.y)) : Vector2(world.x, world.y);
    } else if (ct) {
        localA.Set(connectedAnchor_.x * cs.x, connectedAnchor_.y * cs.y);
    } else {
        localA = connected->GetLocalPoint({connectedAnchor_.x, connectedAnchor_.y});
    }
}

void AnchoredJoint2D::FillDistanceDef(b2DistanceJointDef& d, b2Body* connected, b2Body* own, bool autoConfigure,
                                      float& distance) {
    d.bodyA = connected;
    d.bodyB = own;
    LocalAnchors(connected, own, d.localAnchorA, d.localAnchorB);
    if (autoConfigure)
        distance = b2Distance(connected->GetWorldPoint(d.localAnchorA), own->GetWorldPoint(d.localAnchorB));
    // Coincident anchors would give a zero length, so the joint gets at least Box2D's slop; the
    // caller's distance keeps the unclamped value.
    d.length = std::max(distance, b2_linearSlop);
    // Equal limits make the distance rigid; a caller that wants slack must widen them after this
    // call.
    d.minLength = d.maxLength = d.length;
    d.collideConnected = enableCollision();
}

} // namespace engine
