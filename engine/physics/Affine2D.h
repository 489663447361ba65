#pragma once

// Internal to the physics layer: the 2D maps that place a collider's pieces on their Box2D body.

#include "engine/core/Vector2.h"

namespace engine {

// p' = (m00 x + m01 y + tx, m10 x + m11 y + ty).
struct Affine2D {
    float m00 = 1.0f, m01 = 0.0f, m10 = 0.0f, m11 = 1.0f, tx = 0.0f, ty = 0.0f;

    static Affine2D Scale(Vector2 s) { return {s.x, 0.0f, 0.0f, s.y, 0.0f, 0.0f}; }
    static Affine2D Rotation(float radians);
    static Affine2D TRS(Vector2 t, float radians, Vector2 s);
    Affine2D operator*(const Affine2D& o) const;
    Vector2 Apply(Vector2 p) const { return {m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty}; }
    Affine2D Linear() const { return {m00, m01, m10, m11, 0.0f, 0.0f}; }
    // Radii grow with the longer of the two axes.
    float MaxScale() const;
    // Maps circles to circles: a turn and a uniform scale, mirrored or not.
    bool KeepsCircles() const;
    // Equal within the rounding of the trigonometry that made them (relative to their size).
    bool Near(const Affine2D& o) const;
};

} // namespace engine
