/*
 * Builds, combines and tests 2D maps made of a 2x2 linear part and a translation. Points are
 * column vectors, so in a * b the map b acts first. The tests allow a tolerance because sines and
 * cosines leave rounding behind.
 */
#include "engine/physics/Affine2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

Affine2D Affine2D::Rotation(float radians) {
    const float c = std::cos(radians), n = std::sin(radians);
    return {c, -n, n, c, 0.0f, 0.0f};
}

// Scales first, then turns, then moves: with s = (2, 1), a quarter turn and t = (5, 0), the point
// (1, 0) goes to (2, 0), (0, 2) and (5, 2).
Affine2D Affine2D::TRS(Vector2 t, float radians, Vector2 s) {
    const float c = std::cos(radians), n = std::sin(radians);
    return {c * s.x, -n * s.y, n * s.x, c * s.y, t.x, t.y};
}

Affine2D Affine2D::operator*(const Affine2D& o) const {
    return {m00 * o.m00 + m01 * o.m10, m00 * o.m01 + m01 * o.m11,    m10 * o.m00 + m11 * o.m10,
            m10 * o.m01 + m11 * o.m11, m00 * o.tx + m01 * o.ty + tx, m10 * o.tx + m11 * o.ty + ty};
}

float Affine2D::MaxScale() const {
    return std::max(std::sqrt(m00 * m00 + m10 * m10), std::sqrt(m01 * m01 + m11 * m11));
}

bool Affine2D::KeepsCircles() const {
    // The columns are the images of the two axes; circles survive when these are equally long and
    // perpendicular. Lengths stay squared, so the tolerance scales with them.
    const float a = m00 * m00 + m10 * m10, b = m01 * m01 + m11 * m11, dot = m00 * m01 + m10 * m11;
    const float tolerance = 1e-5f * std::max(a, b);
    return std::fabs(a - b) <= tolerance && std::fabs(dot) <= tolerance;
}

bool Affine2D::Near(const Affine2D& o) const {
    const float size = std::max({1.0f, std::fabs(m00), std::fabs(m01), std::fabs(m10), std::fabs(m11)});
    const float tolerance = 1e-5f * size;
    return std::fabs(m00 - o.m00) <= tolerance && std::fabs(m01 - o.m01) <= tolerance &&
           std::fabs(m10 - o.m10) <= tolerance && std::fabs(m11 - o.m11) <= tolerance &&
           std::fabs(tx - o.tx) <= tolerance && std::fabs(ty - o.ty) <= tolerance;
}

} // namespace engine
