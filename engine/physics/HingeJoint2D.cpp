/*
 * Turns hinge settings held in degrees into a Box2D revolute joint and keeps a live joint in step
 * with them. Create reads the stored fields when the physics world builds the joint; the setters
 * store first and then push the settings through Apply, so a joint made later starts with the same
 * values. Box2D works in radians, so angles and speeds are converted on the way in and back again
 * for the getters.
 */
#include "engine/physics/HingeJoint2D.h"

#include "engine/core/Mathf.h"
#include "engine/core/Reflect.h"

#include <algorithm>
#include <box2d/box2d.h>

namespace engine {

ENGINE_REGISTER(HingeJoint2D);

void HingeJoint2D::Reflect(ClassBuilder<Component>& b) {
    b.Field("useMotor", &HingeJoint2D::useMotor_)
        .Field("motor", &HingeJoint2D::motor_)
        .Field("useLimits", &HingeJoint2D::useLimits_)
        .Field("limits", &HingeJoint2D::limits_);
}

b2Joint* HingeJoint2D::Create(b2World& world, b2Body* connected, b2Body* own) {
    b2RevoluteJointDef d;
    d.bodyA = connected;
    d.bodyB = own;
    LocalAnchors(connected, own, d.localAnchorA, d.localAnchorB);
    // Makes the present relative rotation the joint's zero: bodies at 30 (connected) and 75
    // degrees (own) start with a joint angle of 0, not 45.
    d.referenceAngle = own->GetAngle() - connected->GetAngle();
    d.collideConnected = enableCollision();
    d.enableLimit = useLimits_;
    // Box2D needs the lower limit not to exceed the upper, so limits given as 90 and -45 become
    // -45 to 90.
    d.lowerAngle = std::min(limits_.min, limits_.max) * Mathf::Deg2Rad;
    d.upperAngle = std::max(limits_.min, limits_.max) * Mathf::Deg2Rad;
    d.enableMotor = useMotor_;
    d.motorSpeed = motor_.motorSpeed * Mathf::Deg2Rad;
    d.maxMotorTorque = motor_.maxMotorTorque;
    return world.CreateJoint(&d);
}

void HingeJoint2D::Apply() const {
    auto* j = static_cast<b2RevoluteJoint*>(Live());
    if (!j) return;
    j->EnableLimit(useLimits_);
    j->SetLimits(std::min(limits_.min, limits_.max) * Mathf::Deg2Rad,
                 std::max(limits_.min, limits_.max) * Mathf::Deg2Rad);
    j->EnableMotor(useMotor_);
    j->SetMotorSpeed(motor_.motorSpeed * Mathf::Deg2Rad);
    j->SetMaxMotorTorque(motor_.maxMotorTorque);
}

void HingeJoint2D::SetUseMotor(bool use) {
    useMotor_ = use;
    Apply();
}

void HingeJoint2D::SetMotor(JointMotor2D motor) {
    motor_ = motor;
    Apply();
}

void HingeJoint2D::SetUseLimits(bool use) {
    useLimits_ = use;
    Apply();
}

void HingeJoint2D::SetLimits(JointAngleLimits2D limits) {
    limits_ = limits;
    Apply();
}

float HingeJoint2D::jointAngle() const {
    auto* j = static_cast<b2RevoluteJoint*>(Live());
    return j ? j->GetJointAngle() * Mathf::Rad2Deg : 0.0f;
}

float HingeJoint2D::jointSpeed() const {
    auto* j = static_cast<b2RevoluteJoint*>(Live());
    return j ? j->GetJointSpeed() * Mathf::Rad2Deg : 0.0f;
}

} // namespace engine
