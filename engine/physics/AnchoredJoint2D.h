#pragma once

#include "engine/physics/Joint2D.h"

struct b2Vec2;
struct b2DistanceJointDef;

namespace engine {

// A joint with an anchor on each body: `anchor` in this object's local space, `connectedAnchor`
// in the connected object's local space (world space without a connected body). With
// autoConfigureConnectedAnchor the connected anchor is set, when the joint is made, to the point
// that lies where the own anchor is.
class AnchoredJoint2D : public Joint2D {
    ENGINE_CLASS(AnchoredJoint2D, Joint2D)

public:
    Vector2 anchor() const { return anchor_; }
    void SetAnchor(Vector2 anchor);
    Vector2 connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vector2 anchor);
    bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
    void SetAutoConfigureConnectedAnchor(bool automatic);

    // The anchors in world space, from the objects' current placement.
    Vector2 worldAnchor() const;
    Vector2 worldConnectedAnchor() const;

    static void Reflect(ClassBuilder<Component>& b);

protected:
    // Box2D's local anchors of body A (connected) and B (own), configuring the connected one if asked.
    void LocalAnchors(b2Body* connected, b2Body* own, b2Vec2& localA, b2Vec2& localB);
    // A rigid distance between the anchors (distance and spring joints start from it). With
    // autoConfigure, `distance` is first set to the anchors' current separation.
    void FillDistanceDef(b2DistanceJointDef& d, b2Body* connected, b2Body* own, bool autoConfigure, float& distance);

private:
    Vector2 anchor_;
    Vector2 connectedAnchor_;
    bool autoConfigureConnectedAnchor_ = true;
};

} // namespace engine
