#pragma once

#include "engine/core/ClassInfo.h"

namespace engine {

// A joint motor: hinges read the speed in degrees per second and the limit as a torque, sliders
// the speed in units per second and the limit as a force.
struct JointMotor2D {
    float motorSpeed = 0.0f;
    float maxMotorTorque = 10000.0f;

    static void Reflect(ClassBuilder<JointMotor2D>& b) {
        b.Field("motorSpeed", &JointMotor2D::motorSpeed).Field("maxMotorTorque", &JointMotor2D::maxMotorTorque);
    }
};

} // namespace engine
