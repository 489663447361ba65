/*
 * Supplies a box centred on the collider's offset; a new size goes through ShapeChanged so that
 * the existing pieces are marked stale.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/Reflect.h"
#include "engine/physics/ShapeSink.h"

namespace engine {

ENGINE_REGISTER(BoxCollider2D);

void BoxCollider2D::Reflect(ClassBuilder<Component>& b) { b.Field("size", &BoxCollider2D::size_); }

void BoxCollider2D::SetSize(Vector2 size) {
    size_ = size;
    ShapeChanged();
}

void BoxCollider2D::AppendShapes(ShapeSink& sink) const { sink.Box(offset(), size_); }

} // namespace engine
