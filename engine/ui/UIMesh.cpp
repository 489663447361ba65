/*
 * Collects triangles into parts whose storage outlives each fill, and cuts, moves and recolours
 * them in place. Parts below used_ are live; those above it are left from earlier fills and wait
 * to be reused. Clipping takes one half-plane at a time, each pass cutting what the last one left.
 * Corners that are cut off stay in the vertex arrays, so the indices and edges alone say what is
 * still drawn.
 */
#include "engine/ui/UIMesh.h"

#include <algorithm>
#include <map>

namespace engine {

Geometry& UIMesh::Begin(const Texture2D* texture) {
    if (used_ > 0 && parts_[used_ - 1].texture == texture) return parts_[used_ - 1].geometry;
    return BeginNew(texture);
}

// The reference points into parts_, so a later call that grows the vector invalidates it: finish
// one part before beginning the next.
Geometry& UIMesh::BeginNew(const Texture2D* texture) {
    if (used_ == parts_.size()) parts_.emplace_back();
    Part& p = parts_[used_++];
    p.geometry.Clear();
    p.texture = texture;
    return p.geometry;
}

// Only the count drops; BeginNew empties a part when it hands it out again.
void UIMesh::Clear() { used_ = 0; }

bool UIMesh::empty() const {
    for (size_t i = 0; i < used_; ++i)
        if (!parts_[i].geometry.indices.empty()) return false;
    return true;
}

// With live parts A B C and from = 2 the order becomes C A B; leftover parts past used_ are not
// touched.
void UIMesh::RotateToFront(size_t from) {
    if (from >= used_) return;
    std::rotate(parts_.begin(), parts_.begin() + static_cast<std::ptrdiff_t>(from),
                parts_.begin() + static_cast<std::ptrdiff_t>(used_));
}

void MeshClip::HalfPlane(Geometry& g, Vector2 point, Vector2 normal) {
    const size_t n = g.positions.size();
    if (n == 0) return;
    std::vector<float> d(n);
    bool anyOut = false, anyIn = false;
    for (size_t i = 0; i < n; ++i) {
        // Signed distance along the normal, scaled by its length. Zero counts as inside here and
        // in the tests below.
        d[i] = (g.positions[i].x - point.x) * normal.x + (g.positions[i].y - point.y) * normal.y;
        (d[i] < 0.0f ? anyOut : anyIn) = true;
    }
    if (!anyOut) return;
    if (!anyIn) {
        g.indices.clear();
        g.edges.clear();
        return;
    }
    const bool hasUv = g.uvs.size() == n;
    const bool hasColor = g.colors.size() == n;
    // Cut points by side, so two triangles that share a side also share the new corner.
    std::map<std::pair<int, int>, int> cut;
    auto cross = [&](int a, int b) {
        // The lower index comes first, so a side walked as (7, 3) finds the point made for (3, 7).
        const auto key = std::minmax(a, b);
        if (auto it = cut.find(key); it != cut.end()) return it->second;
        const int lo = key.first, hi = key.second;
        // One distance is negative and the other is not, so the divisor is never zero. Distances 3
        // and -1 give t = 3 / 4, three quarters of the way from lo to hi.
        const float t = d[lo] / (d[lo] - d[hi]);
        const Vector3 pa = g.positions[lo], pb = g.positions[hi];
        g.positions.push_back(pa + (pb - pa) * t);
        if (hasColor) g.colors.push_back(Color::LerpUnclamped(g.colors[lo], g.colors[hi], t));
        if (hasUv) g.uvs.push_back(Vector2::LerpUnclamped(g.uvs[lo], g.uvs[hi], t));
        const int idx = static_cast<int>(g.positions.size()) - 1;
        d.push_back(0.0f);
        cut[key] = idx;
        return idx;
    };
    std::vector<int> out;
    out.reserve(g.indices.size());
    // Where each old triangle went (its first piece), so smoothed edges stay with their triangle.
    std::vector<int> moved(g.indices.size() / 3, -1);
    int poly[4];
    for (size_t t = 0; t + 2 < g.indices.size(); t += 3) {
        const int tri[3] = {g.indices[t], g.indices[t + 1], g.indices[t + 2]};
        const bool in0 = d[tri[0]] >= 0.0f, in1 = d[tri[1]] >= 0.0f, in2 = d[tri[2]] >= 0.0f;
        if (!in0 && !in1 && !in2) continue;
        moved[t / 3] = static_cast<int>(out.size() / 3);
        if (in0 && in1 && in2) {
            out.insert(out.end(), tri, tri + 3);
            continue;
        }
        // Walking the sides gives 3 corners when one corner is inside and 4 when two are, so poly
        // never overflows. The loop after it fans 4 corners into two triangles that keep the
        // winding.
        int count = 0;
        for (int k = 0; k < 3; ++k) {
            const int a = tri[k], b = tri[(k + 1) % 3];
            const bool ina = d[a] >= 0.0f, inb = d[b] >= 0.0f;
            if (ina) poly[count++] = a;
            if (ina != inb) poly[count++] = cross(a, b);
        }
        for (int k = 1; k + 1 < count; ++k) {
            out.push_back(poly[0]);
            out.push_back(poly[k]);
            out.push_back(poly[k + 1]);
        }
    }
    g.indices.swap(out);
    // Old corners keep their index through a cut, so the edges can still look up their distances
    // in d.
    std::erase_if(g.edges, [&](const Geometry::Edge& e) { return d[e.a] < 0.0f || d[e.b] < 0.0f; });
    for (Geometry::Edge& e : g.edges)
        if (e.triangle >= 0) e.triangle = static_cast<size_t>(e.triangle) < moved.size() ? moved[e.triangle] : -1;
}

// Each normal points into the rectangle: with xMax = 10, a corner at x = 12 gets (12 - 10) * -1 =
// -2 and is cut.
void MeshClip::ToRect(Geometry& g, const Rect& r) {
    HalfPlane(g, {r.xMin(), 0.0f}, {1.0f, 0.0f});
    HalfPlane(g, {r.xMax(), 0.0f}, {-1.0f, 0.0f});
    HalfPlane(g, {0.0f, r.yMin()}, {0.0f, 1.0f});
    HalfPlane(g, {0.0f, r.yMax()}, {0.0f, -1.0f});
}

void MeshClip::Transform(Geometry& g, const Matrix4x4& m) {
    for (Vector3& p : g.positions) p = m.MultiplyPoint3x4(p);
}

void MeshClip::Translate(Geometry& g, Vector2 offset) {
    for (Vector3& p : g.positions) p.x += offset.x, p.y += offset.y;
}

void MeshClip::Tint(Geometry& g, Color c) {
    // White changes nothing, so a mesh without colours is not given an array for it.
    if (c == Color::white) return;
    if (g.colors.size() != g.positions.size()) g.colors.assign(g.positions.size(), Color::white);
    for (Color& col : g.colors) col = col * c;
}

} // namespace engine
