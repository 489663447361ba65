#pragma once

#include "engine/core/Rect.h"
#include "engine/render/Geometry.h"

#include <span>
#include <vector>

namespace engine {

enum class GradientMode { None, Vertical, Horizontal, Radial };

// How a filled area is coloured: one colour, or a gradient from `color` to `color2` (bottom to top,
// left to right, or centre to edge) over `box`.
struct ShapeFill {
    Color color = Color::white;
    Color color2 = Color::white;
    GradientMode gradient = GradientMode::None;
    Rect box;

    Color At(Vector2 p) const;
};

// Outlines and triangles of flat shapes in the XY plane, shared by the shape renderers and the interface.
// Outlines run counter-clockwise (y up).
class ShapeBuilder {
public:
    // Segments of a full circle so that the chord strays less than a quarter pixel.
    static int SegmentsFor(float radiusPixels);

    static void RectOutline(std::vector<Vector2>& out, const Rect& r);
    static void RoundedRectOutline(std::vector<Vector2>& out, const Rect& r, float radius, int segmentsPerCorner);
    static void EllipseOutline(std::vector<Vector2>& out, Vector2 center, Vector2 radii, int segments);

    static bool IsConvex(std::span<const Vector2> outline);
    static float SignedArea(std::span<const Vector2> outline);
    // The part of a convex outline on the side of the line through `point` that `normal` points away from.
    static void ClipConvex(std::vector<Vector2>& outline, Vector2 point, Vector2 normal);
    // Moves every corner of a closed outline outward (negative: inward) along its mitred normal.
    static void Offset(std::vector<Vector2>& outline, float distance);

    // A filled outline (any simple polygon); `smooth` marks its rim for pixel smoothing.
    static void Fill(Geometry& g, std::span<const Vector2> outline, const ShapeFill& fill, bool smooth = true);
    // A line of the given width through the points (a loop when closed), mitred at the joints.
    static void Stroke(Geometry& g, std::span<const Vector2> points, bool closed, float width, Color color,
                       bool roundCaps = false, int capSegments = 8, bool smooth = true);
    // A band outside a closed outline fading from `inner` to `outer` over `width`: glows and soft shadows.
    static void SoftRing(Geometry& g, std::span<const Vector2> outline, float width, Color inner, Color outer);
};

} // namespace engine
