#pragma once

// Internal to the physics layer: turns a collider's outline into Box2D shapes in its body's frame.

#include "engine/core/Vector2.h"

#include <box2d/box2d.h>
#include <span>
#include <variant>
#include <vector>

namespace engine {

// p' = (m00 x + m01 y + tx, m10 x + m11 y + ty).
struct Affine2D {
    float m00 = 1.0f, m01 = 0.0f, m10 = 0.0f, m11 = 1.0f, tx = 0.0f, ty = 0.0f;

    static Affine2D Scale(Vector2 s) { return {s.x, 0.0f, 0.0f, s.y, 0.0f, 0.0f}; }
    static Affine2D TRS(Vector2 t, float radians, Vector2 s);
    Affine2D operator*(const Affine2D& o) const;
    Vector2 Apply(Vector2 p) const { return {m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty}; }
    // Radii grow with the longer of the two axes.
    float MaxScale() const;
};

// Collects the convex pieces of one collider, mapped by a frame, dropping degenerate pieces that
// Box2D would reject (it asserts on them, or computes garbage in a release build).
class ShapeSink {
public:
    using Shape = std::variant<b2PolygonShape, b2CircleShape, b2EdgeShape>;

    explicit ShapeSink(const Affine2D& frame) : frame_(frame) {}

    void Box(Vector2 center, Vector2 size);
    void Circle(Vector2 center, float radius);
    // Any simple polygon, either winding; concave or large ones are split into triangles.
    void Polygon(std::span<const Vector2> points);
    // An open chain of two-sided segments.
    void Edges(std::span<const Vector2> points, float radius);

    const std::vector<Shape>& shapes() const { return shapes_; }
    // True when some input was not a finite number (the piece was dropped).
    bool hadBadNumbers() const { return badNumbers_; }

private:
    bool Map(std::span<const Vector2> in, std::vector<Vector2>& out);
    void Convex(std::span<const Vector2> points);

    Affine2D frame_;
    std::vector<Shape> shapes_;
    bool badNumbers_ = false;
};

} // namespace engine
