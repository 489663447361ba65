/*
 * Builds outlines of flat shapes and turns them into triangles appended to a Geometry. Fill,
 * Stroke and SoftRing work on a deduplicated copy of their points and add the vertex count found
 * on entry to their indices, so many shapes can share one Geometry. LoopNormals points outward
 * only for counter-clockwise loops, so its callers reverse a clockwise outline or negate the
 * distance first. Edges to be smoothed are reported with their two ends first and the triangle's
 * inner vertex third.
 */
#include "engine/render/ShapeBuilder.h"

#include "engine/core/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Positive when b lies to the left of a: (1,0) and (0,1) give 1. The winding, convexity and ear
// tests rest on this sign.
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Drops points that repeat their predecessor (and, for loops, the last one repeating the first).
void Dedupe(std::vector<Vector2>& pts, bool closed) {
    std::vector<Vector2> out;
    out.reserve(pts.size());
    // The limit is a squared length, so points within a millionth of a unit of the last kept one
    // are dropped. Left in, they would make edges with no usable direction for the normals.
    for (Vector2 p : pts)
        if (out.empty() || (p - out.back()).sqrMagnitude() > 1e-12f) out.push_back(p);
    if (closed && out.size() > 1 && (out.front() - out.back()).sqrMagnitude() <= 1e-12f) out.pop_back();
    pts.swap(out);
}

// Mitred unit offsets at each corner of a loop; outward when the loop runs counter-clockwise.
// The scale makes the offset edges parallel to the originals, limited at sharp corners.
void LoopNormals(std::span<const Vector2> p, std::vector<Vector2>& normal, std::vector<float>& scale) {
    const size_t n = p.size();
    normal.assign(n, Vector2::zero);
    scale.assign(n, 1.0f);
    for (size_t i = 0; i < n; ++i) {
        Vector2 prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
        Vector2 d0 = (cur - prev).normalized(), d1 = (next - cur).normalized();
        // Each edge direction is turned a quarter to the right: (1,0) gives (0,-1), which is
        // outward along the bottom of a counter-clockwise loop.
        Vector2 n0{d0.y, -d0.x}, n1{d1.y, -d1.x};
        Vector2 m = n0 + n1;
        float len = m.magnitude();
        // The outline doubles back on itself here, the two normals cancel, and there is no mitre
        // direction; the next edge's normal is used at scale 1.
        if (len < 1e-4f) {
            normal[i] = n1;
            continue;
        }
        m = m / len;
        normal[i] = m;
        // At a square corner the dot product is about 0.707 and the scale 1.414, so an offset of 1
        // moves the corner by 1 along both axes. The floor of 0.33 holds a spike to about three
        // times the distance.
        scale[i] = 1.0f / std::max(Vector2::Dot(m, n1), 0.33f);
    }
}

bool PointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    float d1 = Cross(b - a, p - a), d2 = Cross(c - b, p - b), d3 = Cross(a - c, p - c);
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    // A point on the border has no mix of signs and counts as inside, so an outline point touching
    // a candidate ear blocks it.
    return !(neg && pos);
}

// Ear clipping of a counter-clockwise simple polygon; false when it finds no ear (a crossing outline).
bool EarClip(std::span<const Vector2> p, std::vector<int>& tris) {
    std::vector<int> idx(p.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    size_t guard = 0;
    // Each pass cuts off one corner or gives up, so a pentagon takes two passes and leaves the
    // final triangle for the line after the loop.
    while (idx.size() > 3 && guard++ < p.size() * p.size() + 8) {
        bool found = false;
        const size_t n = idx.size();
        for (size_t i = 0; i < n; ++i) {
            int a = idx[(i + n - 1) % n], b = idx[i], c = idx[(i + 1) % n];
            if (Cross(p[b] - p[a], p[c] - p[b]) <= 1e-12f) continue; // reflex or flat
            bool empty = true;
            for (int k : idx) {
                if (k == a || k == b || k == c) continue;
                if (PointInTriangle(p[k], p[a], p[b], p[c])) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            tris.insert(tris.end(), {a, b, c});
            idx.erase(idx.begin() + static_cast<long>(i));
            found = true;
            break;
        }
        if (!found) return false;
    }
    if (idx.size() == 3) tris.insert(tris.end(), {idx[0], idx[1], idx[2]});
    return true;
}

} // namespace

Color ShapeFill::At(Vector2 p) const {
    float t = 0.0f;
    switch (gradient) {
    case GradientMode::None:
        return color;
    case GradientMode::Vertical:
        t = box.height != 0 ? (p.y - box.y) / box.height : 0.0f;
        break;
    case GradientMode::Horizontal:
        t = box.width != 0 ? (p.x - box.x) / box.width : 0.0f;
        break;
    case GradientMode::Radial: {
        Vector2 c = box.center();
        float rx = box.width * 0.5f, ry = box.height * 0.5f;
        float dx = rx != 0 ? (p.x - c.x) / rx : 0.0f, dy = ry != 0 ? (p.y - c.y) / ry : 0.0f;
        // Distance is measured in half box sizes, so t is 1 on the ellipse that touches the box's
        // sides and about 1.41 at its corners.
        t = std::sqrt(dx * dx + dy * dy);
        break;
    }
    }
    return Color::Lerp(color, color2, t);
}

int ShapeBuilder::SegmentsFor(float radiusPixels) {
    // Written as a negation so that NaN also gets the minimum of 8.
    if (!(radiusPixels > 1.0f)) return 8;
    // This is half the angle of one segment, at which the chord's middle lies a quarter pixel
    // inside the circle. Radius 100 gives acos(0.9975), about 0.0707, and so 45 segments.
    float step = std::acos(std::max(0.0f, 1.0f - 0.25f / radiusPixels));
    int n = static_cast<int>(std::ceil(Mathf::PI / std::max(step, 1e-3f)));
    return std::clamp(n, 8, 256);
}

void ShapeBuilder::RectOutline(std::vector<Vector2>& out, const Rect& r) {
    out = {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
}

void ShapeBuilder::RoundedRectOutline(std::vector<Vector2>& out, const Rect& r, float radius, int segmentsPerCorner) {
    float maxR = std::min(std::fabs(r.width), std::fabs(r.height)) * 0.5f;
    // A 10 by 4 rectangle takes a radius of 2 at most; beyond that the corner arcs would overlap.
    // A radius that is not finite gives square corners.
    radius = std::clamp(std::isfinite(radius) ? radius : 0.0f, 0.0f, maxR);
    if (radius <= 0.0f || segmentsPerCorner < 1) {
        RectOutline(out, r);
        return;
    }
    out.clear();
    const float x0 = r.xMin() + radius, x1 = r.xMax() - radius, y0 = r.yMin() + radius, y1 = r.yMax() - radius;
    const Vector2 centres[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int corner = 0; corner < 4; ++corner) {
        // The first arc runs from pointing left to pointing down around the lower left centre, and
        // each next one starts where the last direction ended, which keeps the outline
        // counter-clockwise.
        float start = Mathf::PI * (1.0f + 0.5f * corner);
        for (int s = 0; s <= segmentsPerCorner; ++s) {
            float a = start + 0.5f * Mathf::PI * s / segmentsPerCorner;
            out.push_back(centres[corner] + Vector2(std::cos(a), std::sin(a)) * radius);
        }
    }
    // When the radius is half the shorter side, neighbouring arcs share an end point, which would
    // otherwise appear twice.
    Dedupe(out, true);
}

void ShapeBuilder::EllipseOutline(std::vector<Vector2>& out, Vector2 center, Vector2 radii, int segments) {
    segments = std::max(segments, 3);
    out.resize(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        float a = 2.0f * Mathf::PI * i / segments;
        out[i] = center + Vector2(std::cos(a) * radii.x, std::sin(a) * radii.y);
    }
}

float ShapeBuilder::SignedArea(std::span<const Vector2> p) {
    // The unit square run counter-clockwise sums to 2 and gives area 1; clockwise it gives -1.
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) a += Cross(p[i], p[(i + 1) % p.size()]);
    return static_cast<float>(a * 0.5);
}

bool ShapeBuilder::IsConvex(std::span<const Vector2> p) {
    const size_t n = p.size();
    if (n < 4) return true;
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        float c = Cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]);
        // Corners on a straight edge have no turning sense and must not decide the sign.
        if (std::fabs(c) < 1e-12f) continue;
        int s = c > 0 ? 1 : -1;
        if (sign == 0)
            sign = s;
        else if (s != sign)
            return false;
    }
    return true;
}

void ShapeBuilder::ClipConvex(std::vector<Vector2>& outline, Vector2 point, Vector2 normal) {
    std::vector<Vector2> out;
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        Vector2 p = outline[i], q = outline[(i + 1) % n];
        float dp = Vector2::Dot(p - point, normal), dq = Vector2::Dot(q - point, normal);
        if (dp <= 0) out.push_back(p);
        // With dp -1 and dq 3 the crossing lies a quarter of the way from p to q. The divisor
        // cannot be zero, since exactly one of the two is above zero. A corner right on the line
        // may be added twice, which Dedupe undoes; an outline wholly on the far side ends up
        // empty.
        if ((dp <= 0) != (dq <= 0)) out.push_back(p + (q - p) * (dp / (dp - dq)));
    }
    Dedupe(out, true);
    outline.swap(out);
}

void ShapeBuilder::Offset(std::vector<Vector2>& outline, float distance) {
    if (outline.size() < 3) return;
    // A clockwise loop has inward normals, so the sign is flipped to keep positive distances
    // growing the shape.
    if (SignedArea(outline) < 0) distance = -distance;
    std::vector<Vector2> normal;
    std::vector<float> scale;
    LoopNormals(outline, normal, scale);
    for (size_t i = 0; i < outline.size(); ++i) outline[i] += normal[i] * (distance * scale[i]);
}

void ShapeBuilder::Fill(Geometry& g, std::span<const Vector2> outlineIn, const ShapeFill& fill, bool smooth) {
    std::vector<Vector2> outline(outlineIn.begin(), outlineIn.end());
    Dedupe(outline, true);
    const size_t n = outline.size();
    if (n < 3) return;
    if (SignedArea(outline) < 0) std::reverse(outline.begin(), outline.end());
    const int base = g.vertexCount();
    if (IsConvex(outline)) {
        Vector2 c = Vector2::zero;
        for (Vector2 p : outline) c += p;
        // The mean of the corners lies inside a convex outline, so the fan's triangles do not
        // overlap. It also gives a radial gradient a vertex near its middle.
        c = c / static_cast<float>(n);
        for (Vector2 p : outline) g.Add(p, fill.At(p));
        const int centre = g.Add(c, fill.At(c));
        for (size_t i = 0; i < n; ++i) {
            int a = base + static_cast<int>(i), b = base + static_cast<int>((i + 1) % n);
            g.Triangle(centre, a, b);
            // Only the rim edge is marked; smoothing the spokes would show seams inside the fill.
            if (smooth) g.Smooth(a, b, centre);
        }
        return;
    }
    std::vector<int> tris;
    if (!EarClip(outline, tris)) {
        // A crossing outline: a fan still covers it roughly, and nothing is left out.
        tris.clear();
        for (size_t i = 1; i + 1 < n; ++i) tris.insert(tris.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
    }
    for (Vector2 p : outline) g.Add(p, fill.At(p));
    // Remembered so that a rim edge can name its triangle, as ear clipping does not produce
    // triangles in rim order.
    const int firstTriangle = g.triangleCount();
    for (size_t t = 0; t + 2 < tris.size(); t += 3) g.Triangle(base + tris[t], base + tris[t + 1], base + tris[t + 2]);
    if (!smooth) return;
    for (size_t i = 0; i < n; ++i) {
        int a = static_cast<int>(i), b = static_cast<int>((i + 1) % n);
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            int k[3] = {tris[t], tris[t + 1], tris[t + 2]};
            int inner = -1, hits = 0;
            for (int c : k) {
                if (c == a || c == b)
                    ++hits;
                else
                    inner = c;
            }
            // Two hits mean this triangle contains the rim edge, and the corner left over tells
            // which side is inside.
            if (hits == 2 && inner >= 0) {
                g.Smooth(base + a, base + b, base + inner, firstTriangle + static_cast<int>(t / 3));
                break;
            }
        }
    }
}

void ShapeBuilder::Stroke(Geometry& g, std::span<const Vector2> pointsIn, bool closed, float width, Color color,
                          bool roundCaps, int capSegments, bool smooth) {
    std::vector<Vector2> p(pointsIn.begin(), pointsIn.end());
    Dedupe(p, closed);
    const size_t n = p.size();
    if (n < 2 || !(width > 0.0f)) return;
    // Two points cannot form a loop, so they are drawn as an open line, with caps.
    if (closed && n < 3) closed = false;
    const float hw = width * 0.5f;
    const int base = g.vertexCount();
    // Left and right corners of every point.
    for (size_t i = 0; i < n; ++i) {
        bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
        Vector2 dPrev = hasPrev ? (p[i] - p[(i + n - 1) % n]).normalized() : Vector2::zero;
        Vector2 dNext = hasNext ? (p[(i + 1) % n] - p[i]).normalized() : Vector2::zero;
        Vector2 nPrev{-dPrev.y, dPrev.x}, nNext{-dNext.y, dNext.x};
        Vector2 m = hasPrev && hasNext ? nPrev + nNext : (hasPrev ? nPrev : nNext);
        float len = m.magnitude();
        float k = hw;
        if (len > 1e-4f) {
            m = m / len;
            Vector2 ref = hasNext ? nNext : nPrev;
            // At a right-angled joint k is about 1.41 half widths, which keeps both edges parallel
            // to the line; the floor of 0.4 stops sharp joints at 2.5 half widths.
            k = hw / std::max(Vector2::Dot(m, ref), 0.4f);
        } else {
            m = hasNext ? nNext : nPrev;
        }
        // Point i owns vertices base + 2i on the left and base + 2i + 1 on the right; the quads
        // and caps below count on this order.
        g.Add(p[i] + m * k, color);
        g.Add(p[i] - m * k, color);
    }
    const size_t segs = closed ? n : n - 1;
    const int firstQuad = g.triangleCount();
    for (size_t i = 0; i < segs; ++i) {
        int l0 = base + static_cast<int>(2 * i), r0 = l0 + 1;
        int l1 = base + static_cast<int>(2 * ((i + 1) % n)), r1 = l1 + 1;
        g.Triangle(l0, r0, r1);
        // Only the long sides are marked; the diagonal between the quad's two triangles stays
        // plain.
        if (smooth) g.Smooth(r0, r1, l0);
        g.Triangle(l0, r1, l1);
        if (smooth) g.Smooth(l0, l1, r1);
    }
    if (closed) return;
    // Every segment adds two triangles, so with three segments and firstQuad 0 the last one is 5.
    const int lastQuad = firstQuad + static_cast<int>(2 * segs) - 1;
    auto cap = [&](size_t at, int l, int r, Vector2 back, int innerIfButt) {
        if (!roundCaps) {
            // The butt end belongs to the first or the last quad of the line.
            if (smooth) g.Smooth(l, r, innerIfButt, at == 0 ? firstQuad : lastQuad);
            return;
        }
        int centre = g.Add(p[at], color);
        const Vector3 side = g.positions[l] - g.positions[centre];
        const Vector2 sideN = Vector2(side.x, side.y).normalized();
        int prev = l;
        int segsCap = std::max(capSegments, 2);
        for (int s = 1; s <= segsCap; ++s) {
            // The angle sweeps from the left corner through the outward direction to the right
            // corner, half a circle in all.
            float a = Mathf::PI * s / segsCap;
            Vector2 dir = sideN * std::cos(a) + back * std::sin(a);
            // The last step reuses the existing right corner, so the cap closes on the line
            // without a gap.
            int cur = s == segsCap ? r : g.Add(p[at] + dir * hw, color);
            g.Triangle(centre, prev, cur);
            if (smooth) g.Smooth(prev, cur, centre);
            prev = cur;
        }
    };
    Vector2 startBack = (p[0] - p[1]).normalized();
    Vector2 endBack = (p[n - 1] - p[n - 2]).normalized();
    // The inner vertices passed here complete the triangles that hold the butt ends: the second
    // point's right corner at the start, the last but one point's left corner at the end.
    cap(0, base, base + 1, startBack, base + 3);
    cap(n - 1, base + static_cast<int>(2 * (n - 1)), base + static_cast<int>(2 * (n - 1)) + 1, endBack,
        base + static_cast<int>(2 * (n - 2)));
}

void ShapeBuilder::SoftRing(Geometry& g, std::span<const Vector2> outlineIn, float width, Color inner, Color outer) {
    std::vector<Vector2> outline(outlineIn.begin(), outlineIn.end());
    Dedupe(outline, true);
    const size_t n = outline.size();
    if (n < 3 || !(width > 0.0f)) return;
    if (SignedArea(outline) < 0) std::reverse(outline.begin(), outline.end());
    std::vector<Vector2> normal;
    std::vector<float> scale;
    LoopNormals(outline, normal, scale);
    const int base = g.vertexCount();
    for (size_t i = 0; i < n; ++i) {
        // Even vertices carry the inner colour and odd ones the outer, so the fade comes from
        // blending across each quad.
        g.Add(outline[i], inner);
        g.Add(outline[i] + normal[i] * (width * scale[i]), outer);
    }
    for (size_t i = 0; i < n; ++i) {
        int in0 = base + static_cast<int>(2 * i), out0 = in0 + 1;
        int in1 = base + static_cast<int>(2 * ((i + 1) % n)), out1 = in1 + 1;
        g.Triangle(in0, out0, out1);
        g.Triangle(in0, out1, in1);
    }
}

} // namespace engine
