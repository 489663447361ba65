/*
 * Builds a capsule from two circles and a box between them, with size giving the full outer
 * extents.
 */
#include "engine/physics/CapsuleCollider2D.h"

#include "engine/core/Reflect.h"
#include "engine/physics/ShapeSink.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER(CapsuleCollider2D);

void CapsuleCollider2D::Reflect(ClassBuilder<Component>& b) {
    b.Field("size", &CapsuleCollider2D::size_).Field("direction", &CapsuleCollider2D::direction_);
}

void CapsuleCollider2D::SetSize(Vector2 size) {
    size_ = size;
    ShapeChanged();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D direction) {
    direction_ = direction;
    ShapeChanged();
}

void CapsuleCollider2D::AppendShapes(ShapeSink& sink) const {
    const bool vertical = direction_ == CapsuleDirection2D::Vertical;
    const float across = vertical ? size_.x : size_.y;
    // Never shorter than it is wide, so half cannot fall below zero for a non-negative size.
    const float along = std::max(vertical ? size_.y : size_.x, across);
    const float r = across * 0.5f;
    const float half = along * 0.5f - r; // from the centre to each end circle
    const Vector2 axis = vertical ? Vector2(0.0f, 1.0f) : Vector2(1.0f, 0.0f);
    const Vector2 c = offset();
    sink.Circle(c + axis * half, r);
    // With no straight part the first circle is the whole shape, and a box of no length is
    // avoided.
    if (half <= 0.0f) return;
    sink.Circle(c - axis * half, r);
    // The default 0.5 by 1 gives r = 0.25 and half = 0.25: circles at 0.25 above and below the
    // centre, joined by a 0.5 by 0.5 box.
    sink.Box(c, vertical ? Vector2(across, 2.0f * half) : Vector2(2.0f * half, across));
}

} // namespace engine
