#pragma once

#include "engine/physics/AnchoredJoint2D.h"
#include "engine/physics/JointMotor2D.h"

namespace engine {

// Degrees, measured from the bodies' relative rotation when the joint was made.
struct JointAngleLimits2D {
    float min = 0.0f;
    float max = 359.0f;

    static void Reflect(ClassBuilder<JointAngleLimits2D>& b) {
        b.Field("min", &JointAngleLimits2D::min).Field("max", &JointAngleLimits2D::max);
    }
};

// The own body turns about the anchor relative to the connected body.
class HingeJoint2D : public AnchoredJoint2D {
    ENGINE_CLASS(HingeJoint2D, AnchoredJoint2D)

public:
    bool useMotor() const { return useMotor_; }
    void SetUseMotor(bool use);
    JointMotor2D motor() const { return motor_; }
    void SetMotor(JointMotor2D motor);
    bool useLimits() const { return useLimits_; }
    void SetUseLimits(bool use);
    JointAngleLimits2D limits() const { return limits_; }
    void SetLimits(JointAngleLimits2D limits);

    // Degrees and degrees per second of the own body relative to the connected one; 0 while not joined.
    float jointAngle() const;
    float jointSpeed() const;

    static void Reflect(ClassBuilder<Component>& b);

protected:
    b2Joint* Create(b2World& world, b2Body* connected, b2Body* own) override;

private:
    void Apply() const;

    bool useMotor_ = false;
    JointMotor2D motor_;
    bool useLimits_ = false;
    JointAngleLimits2D limits_;
};

} // namespace engine
