/*
 * Welds two bodies at their anchors in the relative pose they have when the joint is made, rigidly
 * or with an angular spring.
 */
#include "engine/physics/FixedJoint2D.h"

#include "engine/core/Reflect.h"

#include <algorithm>
#include <box2d/box2d.h>

namespace engine {

ENGINE_REGISTER(FixedJoint2D);

void FixedJoint2D::Reflect(ClassBuilder<Component>& b) {
    b.Field("dampingRatio", &FixedJoint2D::dampingRatio_).Field("frequency", &FixedJoint2D::frequency_);
}

void FixedJoint2D::SetDampingRatio(float ratio) {
    dampingRatio_ = ratio;
    Remake();
}

void FixedJoint2D::SetFrequency(float hertz) {
    frequency_ = hertz;
    Remake();
}

b2Joint* FixedJoint2D::Create(b2World& world, b2Body* connected, b2Body* own) {
    b2WeldJointDef d;
    d.bodyA = connected;
    d.bodyB = own;
    LocalAnchors(connected, own, d.localAnchorA, d.localAnchorB);
    // The current angle difference becomes the rest angle: bodies at 30 and 90 degrees keep 60
    // between them.
    d.referenceAngle = own->GetAngle() - connected->GetAngle();
    // At zero frequency stiffness and damping stay zero, which Box2D takes as a rigid weld. A
    // negative damping ratio counts as zero.
    if (frequency_ > 0.0f)
        b2AngularStiffness(d.stiffness, d.damping, frequency_, std::max(dampingRatio_, 0.0f), connected, own);
    d.collideConnected = enableCollision();
    return world.CreateJoint(&d);
}

} // namespace engine
