/*
 * Declares the edge collider, which owns its list of local points and one radius for the whole
 * line.
 */
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

// An open line of segments, solid from both sides.
class EdgeCollider2D : public Collider2D {
    ENGINE_CLASS(EdgeCollider2D, Collider2D)

public:
    // Refers to the live list, so its contents change with the next SetPoints.
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);
    float edgeRadius() const { return edgeRadius_; }
    void SetEdgeRadius(float radius);
    static void Reflect(ClassBuilder<Component>& b);

protected:
    void AppendShapes(ShapeSink& sink) const override;

private:
    std::vector<Vector2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
    float edgeRadius_ = 0.0f;
};

} // namespace engine
