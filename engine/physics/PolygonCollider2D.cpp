/*
 * Holds a polygon outline and hands a copy of it, shifted by the collider's offset, to the sink.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/core/Reflect.h"
#include "engine/physics/ShapeSink.h"

namespace engine {

ENGINE_REGISTER(PolygonCollider2D);

void PolygonCollider2D::Reflect(ClassBuilder<Component>& b) { b.Field("points", &PolygonCollider2D::points_); }

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    ShapeChanged();
}

void PolygonCollider2D::AppendShapes(ShapeSink& sink) const {
    std::vector<Vector2> p = points_;
    // Shifting the copy keeps points_ as set, so repeated builds don't add up the offset.
    for (Vector2& v : p) v += offset();
    sink.Polygon(p);
}

} // namespace engine
