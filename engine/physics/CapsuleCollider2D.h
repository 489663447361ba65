#pragma once

#include "engine/physics/Collider2D.h"
#include "engine/core/Enum.h"

namespace engine {
enum class CapsuleDirection2D { Vertical = 0, Horizontal = 1 };
} // namespace engine

ENGINE_ENUM_NAMES(engine::CapsuleDirection2D, {engine::CapsuleDirection2D::Vertical, "Vertical"},
                  {engine::CapsuleDirection2D::Horizontal, "Horizontal"});

namespace engine {

// A box with round ends along its direction; a capsule shorter than it is wide is a circle.
class CapsuleCollider2D : public Collider2D {
    ENGINE_CLASS(CapsuleCollider2D, Collider2D)

public:
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size);
    CapsuleDirection2D direction() const { return direction_; }
    void SetDirection(CapsuleDirection2D direction);
    static void Reflect(ClassBuilder<Component>& b);

protected:
    void AppendShapes(ShapeSink& sink) const override;

private:
    Vector2 size_{0.5f, 1.0f};
    CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

} // namespace engine
