#pragma once

// Internal to the physics layer: turns a collider's outline into Box2D shapes in its body's frame.

#include "engine/core/Vector2.h"
#include "engine/physics/Affine2D.h"

#include <box2d/box2d.h>
#include <span>
#include <variant>
#include <vector>

namespace engine {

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
    // True when a round piece met a frame that would make it an ellipse, which Box2D cannot hold.
    bool stretchedRound() const { return stretchedRound_; }

private:
    bool Map(std::span<const Vector2> in, std::vector<Vector2>& out);
    void Convex(std::span<const Vector2> points);

    Affine2D frame_;
    std::vector<Shape> shapes_;
    bool badNumbers_ = false;
    bool stretchedRound_ = false;
};

} // namespace engine
