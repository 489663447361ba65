#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

// A closed outline of any simple shape (split into convex pieces for the simulation).
class PolygonCollider2D : public Collider2D {
    ENGINE_CLASS(PolygonCollider2D, Collider2D)

public:
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);
    static void Reflect(ClassBuilder<Component>& b);

protected:
    void AppendShapes(ShapeSink& sink) const override;

private:
    std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

} // namespace engine
