#pragma once

#include "engine/physics/AnchoredJoint2D.h"

namespace engine {

// Holds the two bodies in their relative placement of when the joint was made; a frequency above
// 0 lets the angle give like a spring.
class FixedJoint2D : public AnchoredJoint2D {
    ENGINE_CLASS(FixedJoint2D, AnchoredJoint2D)

public:
    float dampingRatio() const { return dampingRatio_; }
    void SetDampingRatio(float ratio);
    float frequency() const { return frequency_; }
    void SetFrequency(float hertz);

    static void Reflect(ClassBuilder<Component>& b);

protected:
    b2Joint* Create(b2World& world, b2Body* connected, b2Body* own) override;

private:
    float dampingRatio_ = 0.0f;
    float frequency_ = 0.0f;
};

} // namespace engine
