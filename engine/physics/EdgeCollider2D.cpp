/*
 * Supplies a line of points with a radius; each setter marks the built pieces stale through
 * ShapeChanged.
 */
#include "engine/physics/EdgeCollider2D.h"

#include "engine/core/Reflect.h"
#include "engine/physics/ShapeSink.h"

namespace engine {

ENGINE_REGISTER(EdgeCollider2D);

void EdgeCollider2D::Reflect(ClassBuilder<Component>& b) {
    b.Field("points", &EdgeCollider2D::points_).Field("edgeRadius", &EdgeCollider2D::edgeRadius_);
}

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    ShapeChanged();
}

void EdgeCollider2D::SetEdgeRadius(float radius) {
    edgeRadius_ = radius;
    ShapeChanged();
}

void EdgeCollider2D::AppendShapes(ShapeSink& sink) const {
    // Works on a copy, since adding the offset to the stored points would shift them again at each
    // rebuild.
    std::vector<Vector2> p = points_;
    for (Vector2& v : p) v += offset();
    sink.Edges(p, edgeRadius_);
}

} // namespace engine
