/*
 * Makes a Box2D distance joint from the shared anchor setup, either rigid or with an upper limit
 * only.
 */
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
    // Otherwise the next Create would replace the given distance with the measured one.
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
    FillDistanceDef(d, connected, own, autoConfigureDistance_, distance_);
    // Must follow FillDistanceDef, which sets both limits equal. Dropping only the lower one lets
    // anchors with distance 3 sit anywhere from 0 to 3 apart.
    if (maxDistanceOnly_) d.minLength = 0.0f;
    return world.CreateJoint(&d);
}

} // namespace engine
