/*
 * Declares the box collider, whose size holds full widths in local space, one unit each way by
 * default, before object scale.
 */
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
    ENGINE_CLASS(BoxCollider2D, Collider2D)

public:
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size);
    static void Reflect(ClassBuilder<Component>& b);

protected:
    void AppendShapes(ShapeSink& sink) const override;

private:
    Vector2 size_{1.0f, 1.0f};
};

} // namespace engine
