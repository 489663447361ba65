/*
 * Stores a corner and a signed size and derives the edges from them on demand. Width or height may
 * be negative: the edge getters sort the two ends, and the hit tests use those getters, so a
 * mirrored rectangle behaves like its upright twin there, while position and size return the raw
 * stored values.
 */
#pragma once

#include "engine/core/Vector2.h"

namespace engine {

// Axis-aligned 2D rectangle from its minimum corner and size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    // With x 5 and width -3 the ends are 5 and 2, so xMin is 2 and xMax is 5.
    constexpr float xMin() const { return Mathf::Min(x, x + width); }
    constexpr float xMax() const { return Mathf::Max(x, x + width); }
    constexpr float yMin() const { return Mathf::Min(y, y + height); }
    constexpr float yMax() const { return Mathf::Max(y, y + height); }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    constexpr void SetPosition(Vector2 p) { x = p.x, y = p.y; }
    constexpr void SetSize(Vector2 s) { width = s.x, height = s.y; }
    // Uses the current size, so set the size first: SetSize keeps the corner and therefore shifts
    // the centre.
    constexpr void SetCenter(Vector2 c) { x = c.x - width * 0.5f, y = c.y - height * 0.5f; }
    // Moving one edge keeps the opposite edge where it is.
    constexpr void SetXMin(float v) { width = x + width - v, x = v; }
    // The height must be computed before y changes. With y 2 and height 4, SetYMin(3) gives height
    // 3 and keeps the far edge at 6.
    constexpr void SetYMin(float v) { height = y + height - v, y = v; }
    constexpr void SetXMax(float v) { width = v - x; }
    constexpr void SetYMax(float v) { height = v - y; }

    // Minimum edges inclusive, maximum edges exclusive; a negative size counts as its mirror.
    constexpr bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    // Overlap with positive area (touching edges do not overlap).
    constexpr bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }

    // Compares stored values exactly, so (0, 0, 2, 2) and (2, 2, -2, -2) differ though they cover
    // the same area.
    constexpr bool operator==(const Rect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }
};

} // namespace engine
