/*
 * Supplies one circle centred on the collider's offset; a new radius goes through ShapeChanged so
 * that the existing pieces are marked stale.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/Reflect.h"
#include "engine/physics/ShapeSink.h"

namespace engine {

ENGINE_REGISTER(CircleCollider2D);

void CircleCollider2D::Reflect(ClassBuilder<Component>& b) { b.Field("radius", &CircleCollider2D::radius_); }

void CircleCollider2D::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CircleCollider2D::AppendShapes(ShapeSink& sink) const { sink.Circle(offset(), radius_); }

} // namespace engine
