/*
 * Declares the circle collider, whose radius is in local space and defaults to half a unit, giving
 * a circle one unit across.
 */
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
    ENGINE_CLASS(CircleCollider2D, Collider2D)

public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    static void Reflect(ClassBuilder<Component>& b);

protected:
    void AppendShapes(ShapeSink& sink) const override;

private:
    float radius_ = 0.5f;
};

} // namespace engine
