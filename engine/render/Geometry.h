#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

#include <vector>

namespace engine {

// Triangles with a colour per corner, in some object's space, ready to be projected and drawn.
// `edges` lists the outside edges whose pixels are smoothed: the drawing adds a ring about a pixel wide
// outside each of them that fades to transparent, right after the edge's own triangle so that later
// parts cover it as they cover the triangle. `inner` is the third corner of that triangle, which tells
// the outside from the inside whatever the winding after projection.
struct Geometry {
    struct Edge {
        int a, b, inner;
        int triangle = -1; // index of the owning triangle (-1: the ring is drawn after every triangle)
    };

    std::vector<Vector3> positions;
    std::vector<Color> colors;
    std::vector<Vector2> uvs; // empty, or one per position (v = 0 at the texture's top)
    std::vector<int> indices;
    std::vector<Edge> edges;

    void Clear() {
        positions.clear();
        colors.clear();
        uvs.clear();
        indices.clear();
        edges.clear();
    }
    int Add(Vector3 p, Color c) {
        positions.push_back(p);
        colors.push_back(c);
        return static_cast<int>(positions.size()) - 1;
    }
    int Add(Vector2 p, Color c) { return Add(Vector3(p.x, p.y, 0.0f), c); }
    void Triangle(int a, int b, int c) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
    // An edge of the triangle added last (or of the given triangle).
    void Smooth(int a, int b, int inner, int triangle = -2) {
        edges.push_back({a, b, inner, triangle == -2 ? triangleCount() - 1 : triangle});
    }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    int vertexCount() const { return static_cast<int>(positions.size()); }
};

} // namespace engine
