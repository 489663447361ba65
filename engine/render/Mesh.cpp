/*
 * Keeps a mesh's triangle list valid, derives its box and outline from the vertices and triangles,
 * and loads meshes from JSON. The outline is worked out on demand and cached until the triangles
 * are replaced or the vertex count changes. Load fills the vertices first, since the triangle
 * check depends on them, and hands the mesh over only at the end.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <map>

namespace engine {

// Indices are checked against the current vertices, so set those first. Everything is checked
// before the move, which is why a refusal leaves the old triangles in place.
bool Mesh::SetTriangles(std::vector<int> triangles) {
    if (triangles.size() % 3 != 0) {
        Log::Error("mesh \"" + name + "\": triangle list of " + std::to_string(triangles.size()) + " indices");
        return false;
    }
    for (int i : triangles)
        if (i < 0 || i >= vertexCount()) {
            Log::Error("mesh \"" + name + "\": triangle index " + std::to_string(i) + " out of range");
            return false;
        }
    triangles_ = std::move(triangles);
    edgesValid_ = false;
    return true;
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = Bounds();
        return;
    }
    // Starts as a zero-size box on the first vertex, so the result encloses the vertices and
    // nothing else.
    Bounds b(vertices[0], Vector3::zero);
    for (const Vector3& v : vertices) b.Encapsulate(v);
    bounds = b;
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    colors.clear();
    uv.clear();
    boneWeights.clear();
    bindposes.clear();
    triangles_.clear();
    edgesValid_ = false;
    bounds = Bounds();
}

// Counts how many triangles use each edge and keeps those used once. Triangles 0,1,2 and 0,2,3
// share edge 0-2, which drops out and leaves the four sides. Vertices are compared by index, so
// duplicates at one position count as separate. The call may rebuild the cache despite being
// const, so don't run it on one mesh from several threads.
const std::vector<Geometry::Edge>& Mesh::outlineEdges() const {
    if (edgesValid_ && edgesFor_ == vertices.size()) return edges_;
    struct Use {
        int count = 0;
        int a = 0, b = 0, inner = 0, triangle = 0;
    };
    std::map<std::pair<int, int>, Use> uses;
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const int k[3] = {triangles_[t], triangles_[t + 1], triangles_[t + 2]};
        for (int e = 0; e < 3; ++e) {
            int a = k[e], b = k[(e + 1) % 3], c = k[(e + 2) % 3];
            // The smaller index goes first so that both directions of an edge meet under one key.
            Use& u = uses[{std::min(a, b), std::max(a, b)}];
            if (u.count++ == 0) u.a = a, u.b = b, u.inner = c, u.triangle = static_cast<int>(t / 3);
        }
    }
    edges_.clear();
    for (const auto& [key, u] : uses)
        if (u.count == 1) edges_.push_back({u.a, u.b, u.inner, u.triangle});
    // The map is ordered by vertex index; drawing needs the edges in triangle order.
    std::sort(edges_.begin(), edges_.end(),
              [](const Geometry::Edge& x, const Geometry::Edge& y) { return x.triangle < y.triangle; });
    edgesValid_ = true;
    edgesFor_ = vertices.size();
    return edges_;
}

void FieldTraits<std::shared_ptr<Mesh>>::Load(std::shared_ptr<Mesh>& v, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!j.is_object()) {
        detail::LoadError(ctx, "mesh {\"vertices\": [...], \"triangles\": [...]}", j);
        return;
    }
    auto m = std::make_shared<Mesh>();
    // Loads one optional field by the target's own type; a missing field leaves the target at its
    // default.
    auto field = [&](const char* name, auto& target) {
        auto it = j.find(name);
        if (it == j.end()) return;
        ctx.fieldPath.push_back(name);
        FieldTraits<std::decay_t<decltype(target)>>::Load(target, *it, ctx);
        ctx.fieldPath.pop_back();
    };
    field("name", m->name);
    field("vertices", m->vertices);
    field("normals", m->normals);
    field("colors", m->colors);
    field("uv", m->uv);
    std::vector<int> triangles;
    field("triangles", triangles);
    if (auto it = j.find("boneWeights"); it != j.end() && it->is_array()) {
        for (const Json& e : *it) {
            BoneWeight w;
            // Lets pair k be stored by index: [2, 0.75, 5, 0.25] fills the first two bones and
            // leaves the others at weight 0.
            int* idx[4] = {&w.boneIndex0, &w.boneIndex1, &w.boneIndex2, &w.boneIndex3};
            float* wt[4] = {&w.weight0, &w.weight1, &w.weight2, &w.weight3};
            if (!e.is_array() || e.size() % 2 != 0 || e.size() > 8) {
                ctx.Error("a bone weight is [bone, weight, ...] with up to four pairs");
                // Ends the whole list; if that leaves fewer weights than vertices, they are
                // dropped below.
                break;
            }
            for (size_t k = 0; k < e.size() / 2; ++k) {
                if (!e[2 * k].is_number_integer() || !e[2 * k + 1].is_number()) {
                    ctx.Error("a bone weight is [bone, weight, ...] with up to four pairs");
                    // Leaves only this vertex's pairs; the ones already read are kept and the
                    // entry still counts, so later weights stay aligned with their vertices.
                    break;
                }
                *idx[k] = e[2 * k].get<int>();
                *wt[k] = e[2 * k + 1].get<float>();
            }
            m->boneWeights.push_back(w);
        }
    }
    if (auto it = j.find("bindposes"); it != j.end() && it->is_array()) {
        for (const Json& e : *it) {
            Matrix4x4 mat;
            if (!e.is_array() || e.size() != 16) {
                ctx.Error("a bind pose is 16 numbers, column by column");
                break;
            }
            for (int k = 0; k < 16; ++k) mat.m[k] = e[k].is_number() ? e[k].get<float>() : 0.0f;
            m->bindposes.push_back(mat);
        }
    }
    // Colours go by vertex index, so a list of another length can't be matched up. An empty one is
    // fine.
    if (!m->colors.empty() && m->colors.size() != m->vertices.size()) {
        ctx.Error("mesh colours: " + std::to_string(m->colors.size()) + " for " + std::to_string(m->vertices.size()) +
                  " vertices; colours dropped");
        m->colors.clear();
    }
    if (!m->boneWeights.empty() && m->boneWeights.size() != m->vertices.size()) {
        ctx.Error("mesh bone weights do not match the vertices; weights dropped");
        m->boneWeights.clear();
    }
    // A refused list is reported, but the mesh is still delivered, with its vertices and no
    // triangles.
    if (!m->SetTriangles(std::move(triangles))) ctx.Error("mesh triangles refused");
    m->RecalculateBounds();
    v = std::move(m);
}

} // namespace engine
