#include "engine/physics/DistanceJoint2D.h"

#include "engine/core/Reflect.h"

#include <algorithm>
#include <box2d/box2d.h>

namespace engine {

ENGINE_REGISTER(DistanceJoint2D);

void DistanceJoint2D::Reflect(ClassBuilder<Component>& b) {
    b.Field("distance", &DistanceJoint2D::distance_)
        .Field("autoConfigureDistance", &DistanceJoint2D::autoConfigureDistance_)
        .Field("maxDistanceOnly", &DistanceJoint2D::maxDistanceOnly_);
}

void DistanceJoint2D::SetDistance(float distance) {
    distance_ = distance;
    autoConfigureDistance_ = false;
    Remake();
}

void DistanceJoint2D::SetAutoConfigureDistance(bool automatic) {
    autoConfigureDistance_ = automatic;
    Remake();
}

void DistanceJoint2D::SetMaxDistanceOnly(bool maxOnly) {
    maxDistanceOnly_ = maxOnly;
    Remake();
}

b2Joint* DistanceJoint2D::Create(b2World& world, b2Body* connected, b2Body* own) {
    b2DistanceJointDef d;
    d.bodyA = connected;
    d.bodyB = own;
    LocalAnchors(connected, own, d.localAnchorA, d.localAnchorB);
    if (autoConfigureDistance_)
        distance_ = b2Distance(connected->GetWorldPoint(d.localAnchorA), own->GetWorldPoint(d.localAnchorB));
    const float length = std::max(distance_, b2_linearSlop);
    d.length = length;
    d.maxLength = length;
    d.minLength = maxDistanceOnly_ ? 0.0f : length;
    d.collideConnected = enableCollision();
    return world.CreateJoint(&d);
}

} // namespace engine
