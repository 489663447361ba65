#pragma once

#include "engine/core/Component.h"

namespace engine {

// Clips the drawing of everything under it to its rectangle, and pointer hits too (a scroll list's
// viewport). Assumes the rectangle is not rotated against its canvas.
class RectMask2D : public Component {
    ENGINE_CLASS(RectMask2D, Component)

public:
    static void Reflect(ClassBuilder<Component>&) {}
};

} // namespace engine
