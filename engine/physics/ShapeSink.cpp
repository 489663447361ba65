/*
 * Turns collider outlines into Box2D shapes. Points pass through the frame and lose consecutive
 * near-duplicates, then become edges or convex polygons; circles are mapped by centre and radius.
 * Polygons are first wound counter-clockwise and, if concave or over Box2D's vertex limit, cut
 * into triangles. Convex() is the last gate for boxes and polygons and quietly drops degenerate
 * pieces, while non-finite input and stretched circles raise flags that are not reset.
 */
#include "engine/physics/ShapeSink.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// Twice the signed area of triangle o, a, b: positive for a left turn, negative for a right turn,
// zero when collinear.
float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Shoelace formula, positive for counter-clockwise order: the unit square from (0, 0) through (1,
// 0) sums to 2 and returns 1.
float SignedArea(std::span<const Vector2> p) {
    float a = 0.0f;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Box2D welds vertices closer than half a slop; pieces must keep at least three apart.
constexpr float kWeld = 0.5f * b2_linearSlop;
constexpr float kMinArea = 1e-6f;

// Convex hull by monotone chain, counter-clockwise, collinear points dropped.
std::vector<Vector2> Hull(std::vector<Vector2> p) {
    // The chain relies on this order: the first and last points are extremes and therefore always
    // on the hull.
    std::sort(p.begin(), p.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3) return p;
    std::vector<Vector2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0.0f) --k;
        h[k++] = p[i];
    }
    // Second pass, back along the upper side. The bound t keeps it from popping points of the
    // finished lower side.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0.0f) --k;
        h[k++] = p[i - 1];
    }
    // The upper pass ends on the starting point again, so the last entry is cut: a square reaches
    // k = 5 and keeps 4.
    h.resize(k - 1);
    return h;
}

// Expects counter-clockwise order. Collinear corners pass, because Hull() removes them later.
bool IsConvex(std::span<const Vector2> p) {
    for (size_t i = 0; i < p.size(); ++i)
        if (Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) < 0.0f) return false;
    return true;
}

// Points on the border count as inside, so an ear that touches another vertex is not clipped.
bool InsideTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}

// Ear clipping of a counter-clockwise simple polygon.
std::vector<std::array<Vector2, 3>> Triangulate(std::vector<Vector2> p) {
    std::vector<std::array<Vector2, 3>> out;
    // Each round removes a vertex or leaves the loop, so this limit is only a backstop.
    size_t guard = p.size() * p.size() + 8;
    while (p.size() > 3 && guard-- > 0) {
        bool clipped = false;
        for (size_t i = 0; i < p.size(); ++i) {
            const size_t n = p.size();
            Vector2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
            // A reflex or flat corner can't be an ear.
            if (Cross(a, b, c) <= 0.0f) continue;
            bool empty = true;
            for (size_t j = 0; j < n && empty; ++j) {
                if (j == i || j == (i + n - 1) % n || j == (i + 1) % n) continue;
                if (InsideTriangle(p[j], a, b, c)) empty = false;
            }
            if (!empty) continue;
            out.push_back({a, b, c});
            p.erase(p.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break; // not simple: keep what was clipped
    }
    if (p.size() == 3) out.push_back({p[0], p[1], p[2]});
    return out;
}

} // namespace

bool ShapeSink::Map(std::span<const Vector2> in, std::vector<Vector2>& out) {
    out.clear();
    for (Vector2 p : in) {
        Vector2 q = frame_.Apply(p);
        if (!Finite(q)) {
            badNumbers_ = true;
            return false;
        }
        if (out.empty() || (q - out.back()).sqrMagnitude() > kWeld * kWeld) out.push_back(q);
    }
    return true;
}

void ShapeSink::Box(Vector2 c, Vector2 s) {
    const Vector2 h = s * 0.5f;
    // The frame may mirror these corners; Convex() rebuilds the hull, so their winding doesn't
    // matter.
    const Vector2 corners[4] = {
        {c.x - h.x, c.y - h.y}, {c.x + h.x, c.y - h.y}, {c.x + h.x, c.y + h.y}, {c.x - h.x, c.y + h.y}};
    std::vector<Vector2> mapped;
    if (Map(corners, mapped)) Convex(mapped);
}

void ShapeSink::Circle(Vector2 center, float radius) {
    const Vector2 c = frame_.Apply(center);
    const float r = radius * frame_.MaxScale();
    // A stretched circle is still added, as a true circle with the scaled radius; the flag is what
    // tells the caller.
    if (!frame_.KeepsCircles()) stretchedRound_ = true;
    if (!Finite(c) || !std::isfinite(r)) {
        badNumbers_ = true;
        return;
    }
    if (r <= 0.0f) return;
    b2CircleShape shape;
    shape.m_p.Set(c.x, c.y);
    shape.m_radius = r;
    shapes_.emplace_back(shape);
}

void ShapeSink::Polygon(std::span<const Vector2> points) {
    std::vector<Vector2> p;
    if (!Map(points, p)) return;
    while (p.size() > 1 && (p.front() - p.back()).sqrMagnitude() <= kWeld * kWeld) p.pop_back();
    // Map() compares each point only with the one kept before it, so an outline that repeats its
    // first point at the end is closed up just above, before this count.
    if (p.size() < 3) return;
    float area = SignedArea(p);
    if (std::fabs(area) < kMinArea) return;
    // Clockwise input or a mirroring frame gives a negative area; IsConvex and Triangulate both
    // need the other order.
    if (area < 0.0f) std::reverse(p.begin(), p.end());
    if (p.size() <= b2_maxPolygonVertices && IsConvex(p)) {
        Convex(p);
        return;
    }
    for (const auto& tri : Triangulate(p)) Convex(tri);
}

void ShapeSink::Edges(std::span<const Vector2> points, float radius) {
    std::vector<Vector2> p;
    if (!Map(points, p)) return;
    const float r = radius > 0.0f ? radius * frame_.MaxScale() : b2_polygonRadius;
    // Writing i + 1 < size avoids the unsigned wrap of size - 1 on an empty list; n points give n
    // - 1 edges.
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        b2EdgeShape edge;
        edge.SetTwoSided({p[i].x, p[i].y}, {p[i + 1].x, p[i + 1].y});
        edge.m_radius = r;
        shapes_.emplace_back(edge);
    }
}

void ShapeSink::Convex(std::span<const Vector2> points) {
    std::vector<Vector2> hull = Hull({points.begin(), points.end()});
    if (hull.size() < 3 || hull.size() > b2_maxPolygonVertices || SignedArea(hull) < kMinArea) return;
    // Checks all pairs, not just neighbours, since welding inside b2PolygonShape::Set could leave
    // too few vertices.
    for (size_t i = 0; i < hull.size(); ++i)
        for (size_t j = i + 1; j < hull.size(); ++j)
            if ((hull[i] - hull[j]).sqrMagnitude() <= kWeld * kWeld) return;
    b2Vec2 v[b2_maxPolygonVertices];
    for (size_t i = 0; i < hull.size(); ++i) v[i].Set(hull[i].x, hull[i].y);
    b2PolygonShape shape;
    shape.Set(v, static_cast<int32>(hull.size()));
    shapes_.emplace_back(shape);
}

} // namespace engine
