#pragma once

#include "engine/physics/AnchoredJoint2D.h"

namespace engine {

// Keeps the anchors at a distance: exactly, or at most with maxDistanceOnly (a rope).
class DistanceJoint2D : public AnchoredJoint2D {
    ENGINE_CLASS(DistanceJoint2D, AnchoredJoint2D)

public:
    // With autoConfigureDistance the distance is taken from the anchors when the joint is made.
    float distance() const { return distance_; }
    void SetDistance(float distance);
    bool autoConfigureDistance() const { return autoConfigureDistance_; }
    void SetAutoConfigureDistance(bool automatic);
    bool maxDistanceOnly() const { return maxDistanceOnly_; }
    void SetMaxDistanceOnly(bool maxOnly);

    static void Reflect(ClassBuilder<Component>& b);

protected:
    b2Joint* Create(b2World& world, b2Body* connected, b2Body* own) override;

private:
    float distance_ = 1.0f;
    bool autoConfigureDistance_ = true;
    bool maxDistanceOnly_ = false;
};

} // namespace engine
