#pragma once

#include "engine/physics/AnchoredJoint2D.h"

namespace engine {

// Pulls the anchors toward a distance like a damped spring; a frequency of 0 makes it rigid.
class SpringJoint2D : public AnchoredJoint2D {
    ENGINE_CLASS(SpringJoint2D, AnchoredJoint2D)

public:
    float distance() const { return distance_; }
    void SetDistance(float distance);
    bool autoConfigureDistance() const { return autoConfigureDistance_; }
    void SetAutoConfigureDistance(bool automatic);
    float dampingRatio() const { return dampingRatio_; }
    void SetDampingRatio(float ratio);
    float frequency() const { return frequency_; } // oscillations per second
    void SetFrequency(float hertz);

    static void Reflect(ClassBuilder<Component>& b);

protected:
    b2Joint* Create(b2World& world, b2Body* connected, b2Body* own) override;

private:
    float distance_ = 1.0f;
    bool autoConfigureDistance_ = true;
    float dampingRatio_ = 0.0f;
    float frequency_ = 1.0f;
};

} // namespace engine
