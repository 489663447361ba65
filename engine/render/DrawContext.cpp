/*
 * Turns object-space positions into screen vertices and triangles appended to a DrawList. The
 * short Emit unpacks a Geometry for the long one, which projects each position once, notes where
 * it landed in the list, then writes the triangles and, with smoothing on, the fading rings
 * between them. The working vectors are members refilled by each call to reuse their storage, so
 * one context can't run two Emit calls at once.
 */
#include "engine/render/DrawContext.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The product applies the view first, then the projection, because points are multiplied from the
// right. The list is held by reference and must outlive the context.
DrawContext::DrawContext(DrawList& list, const Matrix4x4& view, const Matrix4x4& projection, int width, int height,
                         const Camera* camera)
    : list_(list), view_(view), projection_(projection), viewProjection_(projection * view), width_(width),
      height_(height), camera_(camera) {}

float DrawContext::PixelsPerUnit(float depth) const {
    // Clip space spans two units over the height, hence the half: with scaleY 1 and height 720 a
    // unit covers 360 pixels without perspective, and 36 at depth 10 with it.
    const float scaleY = projection_(1, 1);
    const bool perspective = projection_(3, 2) != 0.0f;
    // At or below 1e-4 the depth is treated as 1e-4, so a point at or behind the camera gives a
    // large finite value instead of a division by zero.
    if (perspective) return depth > 1e-4f ? 0.5f * height_ * scaleY / depth : 0.5f * height_ * scaleY * 1e4f;
    return 0.5f * height_ * scaleY;
}

bool DrawContext::Project(Vector3 world, Vector2& pixel) const {
    Vector4 c = viewProjection_ * Vector4(world.x, world.y, world.z, 1.0f);
    // Written as a negated comparison so that a NaN w is rejected too; `pixel` is then left as it
    // was.
    if (!(c.w > 1e-6f)) return false;
    pixel = {(c.x / c.w * 0.5f + 0.5f) * width_, (0.5f - c.y / c.w * 0.5f) * height_};
    return true;
}

void DrawContext::Emit(const Geometry& g, const Matrix4x4& localToWorld, const ColorTransform& colors,
                       const Texture2D* texture) {
    Emit(g.positions, g.colors, Color::white, g.uvs, g.indices, g.edges, localToWorld, colors, texture);
}

void DrawContext::Emit(std::span<const Vector3> positions, std::span<const Color> colors, Color tint,
                       std::span<const Vector2> uvs, std::span<const int> indices,
                       std::span<const Geometry::Edge> edges, const Matrix4x4& localToWorld,
                       const ColorTransform& transform, const Texture2D* texture) {
    const size_t n = positions.size();
    // Returns before SetTexture, so an empty draw leaves the list untouched.
    if (n == 0 || indices.size() < 3) return;
    // A colour array of any other length is ignored and the tint used throughout.
    const bool perVertex = colors.size() == n;
    const bool hasUv = uvs.size() == n;
    const Matrix4x4 mvp = viewProjection_ * localToWorld;
    const bool plain = transform.identity();
    const Color32 tint32 = plain ? Color32(tint) : Color32(transform.Apply(tint));

    list_.SetTexture(texture);
    // Maps each input position to its index in the list, which may already hold earlier draws; -1
    // marks a position that was dropped.
    map_.assign(n, -1);
    // Entries of dropped positions keep stale values, so check map_ before reading pixel_.
    pixel_.resize(n);
    const float hw = 0.5f * width_, hh = 0.5f * height_;
    for (size_t i = 0; i < n; ++i) {
        const Vector3 p = positions[i];
        const Vector4 c = mvp * Vector4(p.x, p.y, p.z, 1.0f);
        if (!(c.w > 1e-6f)) continue;
        const float inv = 1.0f / c.w;
        ScreenVertex v;
        v.x = (c.x * inv + 1.0f) * hw;
        v.y = (1.0f - c.y * inv) * hh;
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
        v.color = perVertex ? (plain ? Color32(colors[i]) : Color32(transform.Apply(colors[i]))) : tint32;
        if (hasUv) v.u = uvs[i].x, v.v = uvs[i].y;
        pixel_[i] = {v.x, v.y};
        map_[i] = list_.AddVertex(v);
    }
    auto triangle = [&](size_t t) {
        const int a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        if (a < 0 || b < 0 || c < 0 || size_t(a) >= n || size_t(b) >= n || size_t(c) >= n) return;
        // A triangle with a dropped corner is left out whole; it is not clipped where it passes
        // the camera.
        if (map_[a] < 0 || map_[b] < 0 || map_[c] < 0) return;
        list_.AddTriangle(map_[a], map_[b], map_[c]);
    };
    const size_t triangles = indices.size() / 3;
    if (feather <= 0.0f || edges.empty()) {
        for (size_t t = 0; t < triangles; ++t) triangle(t);
        return;
    }

    // Smoothing: a ring outside each marked edge whose outer corners are transparent, mitred at shared
    // corners, drawn right after the edge's triangle.
    normalSum_.assign(n, Vector2::zero);
    normalCount_.assign(n, 0);
    auto valid = [&](int i) { return i >= 0 && size_t(i) < n && map_[i] >= 0; };
    for (const Geometry::Edge& e : edges) {
        if (!valid(e.a) || !valid(e.b) || !valid(e.inner)) continue;
        Vector2 d = pixel_[e.b] - pixel_[e.a];
        float len = d.magnitude();
        if (len < 1e-3f) continue;
        // One of the two perpendiculars; the inner corner then picks the outward one. For a (0,0),
        // b (10,0) and inner (5,4) this gives (0,1), the dot product is 4, and the normal flips to
        // (0,-1).
        Vector2 normal{-d.y / len, d.x / len};
        if (Vector2::Dot(normal, pixel_[e.inner] - pixel_[e.a]) > 0.0f) normal = -normal;
        normalSum_[e.a] += normal;
        normalSum_[e.b] += normal;
        ++normalCount_[e.a];
        ++normalCount_[e.b];
    }
    // Each corner's outer vertex is made once and remembered, so neighbouring rings meet without a
    // gap or overlap.
    outer_.assign(n, -1);
    auto outerOf = [&](int i) {
        if (outer_[i] >= 0) return outer_[i];
        const Vector2 sum = normalSum_[i];
        const float len = sum.magnitude();
        Vector2 dir = len > 1e-4f ? sum / len : Vector2::zero;
        // The mean normal shortens as the corner sharpens, and dividing by its length keeps the
        // ring's width even. At a right angle the sum is 1.414 long, the mean 0.707, so the corner
        // moves 1.414 times the feather. The 0.35 floor limits spikes to about 2.86 times.
        float k = feather / std::max(len / std::max(normalCount_[i], 1), 0.35f);
        // A copy, since AddVertex may reallocate the vertices. Colour and texture coordinates stay
        // the same, so only the opacity fades across the ring.
        ScreenVertex v = list_.vertices[map_[i]];
        v.x += dir.x * k;
        v.y += dir.y * k;
        v.color.a = 0;
        outer_[i] = list_.AddVertex(v);
        return outer_[i];
    };
    auto ring = [&](const Geometry::Edge& e) {
        if (!valid(e.a) || !valid(e.b) || !valid(e.inner)) return;
        if (normalCount_[e.a] == 0 || normalCount_[e.b] == 0) return;
        // Edges this short gave no normal above, but their corners may have received some from
        // neighbours, so the length is tested again.
        if ((pixel_[e.b] - pixel_[e.a]).sqrMagnitude() < 1e-6f) return;
        const int oa = outerOf(e.a), ob = outerOf(e.b);
        list_.AddTriangle(map_[e.a], map_[e.b], ob);
        list_.AddTriangle(map_[e.a], ob, oa);
    };
    order_.resize(edges.size());
    for (size_t i = 0; i < edges.size(); ++i) order_[i] = static_cast<int>(i);
    // As unsigned, -1 becomes the largest value, so edges without an owning triangle sort last and
    // are drawn after all triangles. The stable sort keeps the given order within one triangle.
    std::stable_sort(order_.begin(), order_.end(), [&](int x, int y) {
        return static_cast<unsigned>(edges[x].triangle) < static_cast<unsigned>(edges[y].triangle);
    });
    size_t next = 0;
    for (size_t t = 0; t < triangles; ++t) {
        triangle(t);
        while (next < order_.size() && edges[order_[next]].triangle == static_cast<int>(t)) ring(edges[order_[next++]]);
        while (next < order_.size() && edges[order_[next]].triangle >= 0 &&
               edges[order_[next]].triangle < static_cast<int>(t))
            ring(edges[order_[next++]]);
    }
    while (next < order_.size()) ring(edges[order_[next++]]);
}

} // namespace engine
