/*
 * Builds a Box2D prismatic joint from the slide angle, motor and limits. Motor and limit setters
 * store the value and push it to the live joint through Apply(), while a new angle goes through
 * Remake(), because Box2D takes the axis only at creation. With no live joint, the stored settings
 * wait for Create().
 */
#include "engine/physics/SliderJoint2D.h"

#include "engine/core/Mathf.h"
#include "engine/core/Reflect.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <cmath>

namespace engine {

ENGINE_REGISTER(SliderJoint2D);

void SliderJoint2D::Reflect(ClassBuilder<Component>& b) {
    b.Field("angle", &SliderJoint2D::angle_)
        .Field("useMotor", &SliderJoint2D::useMotor_)
        .Field("motor", &SliderJoint2D::motor_)
        .Field("useLimits", &SliderJoint2D::useLimits_)
        .Field("limits", &SliderJoint2D::limits_);
}

b2Joint* SliderJoint2D::Create(b2World& world, b2Body* connected, b2Body* own) {
    b2PrismaticJointDef d;
    d.bodyA = connected;
    d.bodyB = own;
    LocalAnchors(connected, own, d.localAnchorA, d.localAnchorB);
    const float a = angle_ * Mathf::Deg2Rad;
    // The world direction is turned into the connected body's frame, so the line follows that
    // body. At 90 degrees it is (0, 1) if that body is unrotated.
    d.localAxisA = connected->GetLocalVector({std::cos(a), std::sin(a)});
    d.localAxisA.Normalize();
    // Taking the present difference as reference makes the joint hold the bodies' current relative
    // angle instead of snapping them into line.
    d.referenceAngle = own->GetAngle() - connected->GetAngle();
    d.enableLimit = useLimits_;
    // Limits given in reverse are sorted, as Box2D requires lower <= upper: 3 and -1 become -1 and
    // 3.
    d.lowerTranslation = std::min(limits_.min, limits_.max);
    d.upperTranslation = std::max(limits_.min, limits_.max);
    d.enableMotor = useMotor_;
    d.motorSpeed = motor_.motorSpeed;
    // On a sliding joint the motor's torque field serves as a force.
    d.maxMotorForce = motor_.maxMotorTorque;
    d.collideConnected = enableCollision();
    return world.CreateJoint(&d);
}

void SliderJoint2D::Apply() const {
    auto* j = static_cast<b2PrismaticJoint*>(Live());
    if (!j) return;
    j->EnableLimit(useLimits_);
    j->SetLimits(std::min(limits_.min, limits_.max), std::max(limits_.min, limits_.max));
    j->EnableMotor(useMotor_);
    j->SetMotorSpeed(motor_.motorSpeed);
    j->SetMaxMotorForce(motor_.maxMotorTorque);
}

void SliderJoint2D::SetAngle(float degrees) {
    angle_ = degrees;
    Remake();
}

void SliderJoint2D::SetUseMotor(bool use) {
    useMotor_ = use;
    Apply();
}

void SliderJoint2D::SetMotor(JointMotor2D motor) {
    motor_ = motor;
    Apply();
}

void SliderJoint2D::SetUseLimits(bool use) {
    useLimits_ = use;
    Apply();
}

void SliderJoint2D::SetLimits(JointTranslationLimits2D limits) {
    limits_ = limits;
    Apply();
}

float SliderJoint2D::jointTranslation() const {
    auto* j = static_cast<b2PrismaticJoint*>(Live());
    return j ? j->GetJointTranslation() : 0.0f;
}

float SliderJoint2D::jointSpeed() const {
    auto* j = static_cast<b2PrismaticJoint*>(Live());
    return j ? j->GetJointSpeed() : 0.0f;
}

} // namespace engine
