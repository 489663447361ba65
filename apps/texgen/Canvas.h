#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/render/Geometry.h"
#include "engine/render/Texture2D.h"

#include <span>
#include <string>
#include <vector>

namespace texgen {

using engine::Color;
using engine::Vector2;

// A transparent picture drawn with the engine's own shapes, in pixels with y up from the bottom row.
// Shapes may reach past the left and right edges: a picture that wraps round (a panorama) draws them
// again one width over, so its two ends meet without a seam.
class Canvas {
public:
    Canvas(int width, int height, bool wraps = false);

    int width() const { return picture_.width(); }
    int height() const { return picture_.height(); }

    void Ellipse(Vector2 centre, Vector2 radii, Color inner, Color outer);
    // A soft round spot: full colour in the middle, nothing at `radius`.
    void Glow(Vector2 centre, float radius, Color colour);
    void Polygon(std::span<const Vector2> points, Color colour);
    void Line(std::span<const Vector2> points, float width, Color colour, bool roundCaps = true);
    // A band across the whole picture between two heights, its colour fading from `low` to `high`.
    void Band(float y0, float y1, Color low, Color high);

    // Fades the leftmost `width` columns in from nothing, so a picture's start has no hard edge.
    void FadeInFromLeft(int width);

    // The picture with straight (not premultiplied) colours, as the drawing expects of textures.
    bool Save(const std::string& path);

private:
    void Draw(const engine::Geometry& g);
    engine::Texture2D picture_;
    bool wraps_;
};

} // namespace texgen
