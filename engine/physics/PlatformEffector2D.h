#pragma once

#include "engine/core/Component.h"

namespace engine {

// Makes the colliders of its object one-way: a contact whose normal leaves the surface arc
// (centred on the object's up, turned by rotationalOffset) is switched off, and stays off until
// the two separate, so a body jumping up through the platform passes and lands on it from above.
// Collision callbacks still come for a switched-off contact, with Collision2D::enabled false.
class PlatformEffector2D : public Component {
    ENGINE_CLASS(PlatformEffector2D, Component)

public:
    ~PlatformEffector2D() override;

    bool useOneWay = true;
    float surfaceArc = 180.0f;     // degrees
    float rotationalOffset = 0.0f; // degrees, counter-clockwise from the object's up

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(ClassBuilder<Component>& b);
};

} // namespace engine
