#pragma once

#include "engine/physics/AnchoredJoint2D.h"
#include "engine/physics/JointMotor2D.h"

namespace engine {

// Units along the slide axis from where the joint was made.
struct JointTranslationLimits2D {
    float min = 0.0f;
    float max = 0.0f;

    static void Reflect(ClassBuilder<JointTranslationLimits2D>& b) {
        b.Field("min", &JointTranslationLimits2D::min).Field("max", &JointTranslationLimits2D::max);
    }
};

// The own body slides along a line fixed to the connected body, without turning relative to it.
class SliderJoint2D : public AnchoredJoint2D {
    ENGINE_CLASS(SliderJoint2D, AnchoredJoint2D)

public:
    // Degrees, in world space when the joint is made (0 slides along +x).
    float angle() const { return angle_; }
    void SetAngle(float degrees);
    bool useMotor() const { return useMotor_; }
    void SetUseMotor(bool use);
    JointMotor2D motor() const { return motor_; }
    void SetMotor(JointMotor2D motor);
    bool useLimits() const { return useLimits_; }
    void SetUseLimits(bool use);
    JointTranslationLimits2D limits() const { return limits_; }
    void SetLimits(JointTranslationLimits2D limits);

    float jointTranslation() const;
    float jointSpeed() const;

    static void Reflect(ClassBuilder<Component>& b);

protected:
    b2Joint* Create(b2World& world, b2Body* connected, b2Body* own) override;

private:
    void Apply() const;

    float angle_ = 0.0f;
    bool useMotor_ = false;
    JointMotor2D motor_;
    bool useLimits_ = false;
    JointTranslationLimits2D limits_;
};

} // namespace engine
