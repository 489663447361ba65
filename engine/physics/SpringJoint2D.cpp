/*
 * Makes a Box2D distance joint that acts as a damped spring, or as a rigid link when the frequency
 * is not positive. Each setter stores its value and calls Remake(), so settings reach Box2D
 * through Create() alone.
 */
#include "engine/physics/SpringJoint2D.h"

#include "engine/core/Reflect.h"

#include <algorithm>
#include <box2d/box2d.h>

#include <cfloat>

namespace engine {

ENGINE_REGISTER(SpringJoint2D);

void SpringJoint2D::Reflect(ClassBuilder<Component>& b) {
    b.Field("distance", &SpringJoint2D::distance_)
        .Field("autoConfigureDistance", &SpringJoint2D::autoConfigureDistance_)
        .Field("dampingRatio", &SpringJoint2D::dampingRatio_)
        .Field("frequency", &SpringJoint2D::frequency_);
}

void SpringJoint2D::SetDistance(float distance) {
    distance_ = distance;
    autoConfigureDistance_ = false;
    Remake();
}

void SpringJoint2D::SetAutoConfigureDistance(bool automatic) {
    autoConfigureDistance_ = automatic;
    Remake();
}

void SpringJoint2D::SetDampingRatio(float ratio) {
    dampingRatio_ = ratio;
    Remake();
}

void SpringJoint2D::SetFrequency(float hertz) {
    frequency_ = hertz;
    Remake();
}

b2Joint* SpringJoint2D::Create(b2World& world, b2Body* connected, b2Body* own) {
    b2DistanceJointDef d;
    FillDistanceDef(d, connected, own, autoConfigureDistance_, distance_);
    // Comes after FillDistanceDef so that these lengths replace any it has set.
    if (frequency_ > 0.0f) {
        d.minLength = 0.0f; // the spring alone holds the distance
        d.maxLength = FLT_MAX;
        // Stiffness grows with the square of the frequency: 2 Hz is four times as stiff as 1 Hz.
        // Negative damping would add energy, so it is clamped to 0.
        b2LinearStiffness(d.stiffness, d.damping, frequency_, std::max(dampingRatio_, 0.0f), connected, own);
    }
    return world.CreateJoint(&d);
}

} // namespace engine
