#pragma once

#include "engine/core/Bounds.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// Up to four bones moving one vertex, with their weights.
struct BoneWeight {
    int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
    float weight0 = 0, weight1 = 0, weight2 = 0, weight3 = 0;
};

// Triangles with a colour per corner, shared between renderers (and between copies of an object).
// Skinned meshes also carry per-vertex bone weights and one bind pose per bone: the bone's
// world-to-local matrix times the mesh's local-to-world matrix when the mesh was bound.
class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Color> colors; // empty: every vertex white
    std::vector<Vector2> uv;
    std::vector<BoneWeight> boneWeights;
    std::vector<Matrix4x4> bindposes;
    Bounds bounds;

    const std::vector<int>& triangles() const { return triangles_; }
    // Indices out of range are refused (a logged error, nothing changes).
    bool SetTriangles(std::vector<int> triangles);
    int vertexCount() const { return static_cast<int>(vertices.size()); }
    void RecalculateBounds();
    void Clear();

    // Edges used by one triangle only: the mesh's outline, smoothed when drawn.
    const std::vector<Geometry::Edge>& outlineEdges() const;

private:
    std::vector<int> triangles_;
    mutable std::vector<Geometry::Edge> edges_;
    mutable bool edgesValid_ = false;
    mutable size_t edgesFor_ = 0;
};

// In data a mesh is written inline:
//   {"vertices": [[x, y, z], ...], "colors": ["#RRGGBB", ...], "triangles": [0, 1, 2, ...],
//    "boneWeights": [[bone, weight, bone, weight, ...], ...], "bindposes": [[16 numbers, by column], ...]}
template <> struct FieldTraits<std::shared_ptr<Mesh>> {
    static void Load(std::shared_ptr<Mesh>& v, const Json& j, LoadContext& ctx);
    static void Remap(std::shared_ptr<Mesh>&, const RemapTable&) {}
};

} // namespace engine
