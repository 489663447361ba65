/*
 * Gathers bones and coloured, weighted triangles and turns them into one skinned mesh. Bones come
 * first: each shape call looks its bones up in bones_, and on an unknown one logs an error and
 * adds nothing. Limbs, ellipses and polygons append to the same vertex and triangle lists, so the
 * order of calls is the order of triangles. Finish copies the lists and records the bones' rest
 * placement, so the skeleton must not be posed before it.
 */
#include "engine/render/PuppetBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/render/ShapeBuilder.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

Transform* PuppetBuilder::AddBone(const std::string& name, Transform* parent, Vector3 position) {
    GameObject* go = GameObject::Create(name, parent ? parent : root_);
    go->SetLayer(root_->gameObject()->layer());
    // Set through world space after parenting, so `position` means a point in the root's space
    // however deep the bone sits.
    go->transform()->SetPosition(root_->TransformPoint(position));
    // The place in this list is the bone index stored in the vertices, so its order must not
    // change afterwards.
    bones_.push_back(go->transform());
    return go->transform();
}

int PuppetBuilder::IndexOf(Transform* bone) const {
    auto it = std::find(bones_.begin(), bones_.end(), bone);
    return it == bones_.end() ? -1 : static_cast<int>(it - bones_.begin());
}

// Grows the three vertex lists together, which keeps one index valid for all of them. The weights
// are stored as given, so callers must make them add up to 1.
int PuppetBuilder::AddVertex(Vector3 p, Color c, int bone0, float w0, int bone1, float w1) {
    vertices_.push_back(p);
    colors_.push_back(c);
    BoneWeight w;
    w.boneIndex0 = bone0;
    w.weight0 = w0;
    w.boneIndex1 = bone1;
    w.weight1 = w1;
    weights_.push_back(w);
    return static_cast<int>(vertices_.size()) - 1;
}

void PuppetBuilder::Triangle(int a, int b, int c) { triangles_.insert(triangles_.end(), {a, b, c}); }

// Lays a ribbon along the chain's joints to the tip, blends the weights near inner joints so that
// bends stay smooth, and rounds both ends.
void PuppetBuilder::AddLimb(std::span<Transform* const> chain, Vector3 tip, std::span<const float> widths,
                            Color color) {
    const size_t n = chain.size();
    if (n == 0 || widths.size() != n + 1) {
        Log::Error("puppet limb: " + std::to_string(widths.size()) + " widths for " + std::to_string(n) + " bones");
        return;
    }
    std::vector<int> index(n);
    std::vector<Vector3> joint(n + 1);
    for (size_t k = 0; k < n; ++k) {
        index[k] = IndexOf(chain[k]);
        // Found out before any vertex is added, so a refused limb leaves no half-built shape
        // behind.
        if (index[k] < 0) {
            Log::Error("puppet limb: a bone that was not added to this figure");
            return;
        }
        joint[k] = root_->InverseTransformPoint(chain[k]->position());
    }
    joint[n] = tip;

    constexpr int kSteps = 6;      // samples per segment
    constexpr float kBlend = 0.3f; // share of a segment on each side of a joint that blends
    struct Sample {
        int left, right;
        Vector3 centre, dir;
        float width;
    };
    std::vector<Sample> samples;
    for (size_t k = 0; k < n; ++k) {
        Vector3 d = (joint[k + 1] - joint[k]);
        // A segment without length has no direction, so it is taken to point down.
        Vector3 dir = d.magnitude() > 1e-6f ? d.normalized() : Vector3(0, -1, 0);
        // Later segments skip their first sample, because the previous one already ended on that
        // joint. Two bones give 7 + 6 = 13 samples.
        for (int s = (k == 0 ? 0 : 1); s <= kSteps; ++s) {
            float t = static_cast<float>(s) / kSteps;
            Vector3 c = joint[k] + d * t;
            float w = Mathf::LerpUnclamped(widths[k], widths[k + 1], t);
            // The neighbour's share is one half at the joint and falls to 0 at 0.3 of the segment.
            // One sample away from the joint, at t = 1/6 or 5/6, it is about 0.22 on either side.
            float wPrev = (k > 0 && t < kBlend) ? 0.5f * (1.0f - t / kBlend) : 0.0f;
            float wNext = (k + 1 < n && t > 1.0f - kBlend) ? 0.5f * (t - (1.0f - kBlend)) / kBlend : 0.0f;
            int b0 = index[k], b1 = index[k];
            float w1 = 0.0f;
            // The two blend zones cover 0.3 of the segment at each end and never overlap, so one
            // spare bone slot serves both.
            if (wPrev > 0.0f) b1 = index[k - 1], w1 = wPrev;
            if (wNext > 0.0f) b1 = index[k + 1], w1 = wNext;
            // The direction turned a quarter counter-clockwise: for a limb pointing down, `left`
            // is the +x side.
            Vector3 normal{-dir.y, dir.x, 0.0f};
            Sample smp;
            smp.centre = c;
            smp.dir = dir;
            smp.width = w;
            smp.left = AddVertex(c + normal * (w * 0.5f), color, b0, 1.0f - w1, b1, w1);
            smp.right = AddVertex(c - normal * (w * 0.5f), color, b0, 1.0f - w1, b1, w1);
            samples.push_back(smp);
        }
    }
    // All segments share one list of samples, so the strip runs across the joints without a gap.
    for (size_t i = 0; i + 1 < samples.size(); ++i) {
        Triangle(samples[i].left, samples[i].right, samples[i + 1].right);
        Triangle(samples[i].left, samples[i + 1].right, samples[i + 1].left);
    }
    // Round ends, each moving with its end bone.
    auto cap = [&](const Sample& s, Vector3 back, int bone) {
        int centre = AddVertex(s.centre, color, bone, 1.0f);
        Vector3 side = vertices_[static_cast<size_t>(s.left)] - s.centre;
        float r = side.magnitude();
        Vector3 sideN = r > 1e-6f ? side / r : Vector3(1, 0, 0);
        constexpr int kCap = 8;
        int prev = s.left;
        for (int i = 1; i <= kCap; ++i) {
            // Sweeps half a circle from the left edge to the right one; at i = 4 the point lies
            // straight out along `back`. The last step reuses the right vertex, so the cap joins
            // the ribbon exactly.
            float a = Mathf::PI * i / kCap;
            int cur = i == kCap
                          ? s.right
                          : AddVertex(s.centre + (sideN * std::cos(a) + back * std::sin(a)) * r, color, bone, 1.0f);
            Triangle(centre, prev, cur);
            prev = cur;
        }
    };
    cap(samples.front(), -samples.front().dir, index.front());
    cap(samples.back(), samples.back().dir, index.back());
}

void PuppetBuilder::AddEllipse(Transform* bone, Vector3 center, Vector2 radii, Color color, float fromDegrees,
                               float toDegrees) {
    int b = IndexOf(bone);
    if (b < 0) {
        Log::Error("puppet ellipse: a bone that was not added to this figure");
        return;
    }
    const float span = toDegrees - fromDegrees;
    const bool full = std::fabs(span) >= 359.9f;
    // A full turn gets 40 segments and a quarter 10, with at least 8 for small arcs.
    const int segs = std::max(8, static_cast<int>(std::ceil(std::fabs(span) / 360.0f * 40.0f)));
    int centreIndex = AddVertex(center, color, b, 1.0f);
    int first = -1, prev = -1;
    // An open arc needs a vertex at both ends; a full one is closed below with its first vertex.
    const int count = full ? segs : segs + 1;
    for (int i = 0; i < count; ++i) {
        float a = (fromDegrees + span * i / segs) * Mathf::Deg2Rad;
        int v = AddVertex(center + Vector3(std::cos(a) * radii.x, std::sin(a) * radii.y, 0), color, b, 1.0f);
        if (prev >= 0) Triangle(centreIndex, prev, v);
        if (first < 0) first = v;
        prev = v;
    }
    if (full) Triangle(centreIndex, prev, first);
}

void PuppetBuilder::AddPolygon(Transform* bone, std::span<const Vector2> points, Color color) {
    int b = IndexOf(bone);
    if (b < 0) {
        Log::Error("puppet polygon: a bone that was not added to this figure");
        return;
    }
    Geometry g;
    ShapeBuilder::Fill(g, points, ShapeFill{color}, false);
    // The polygon's indices count from 0, so they are shifted by the number of vertices already
    // present.
    const int base = static_cast<int>(vertices_.size());
    for (size_t i = 0; i < g.positions.size(); ++i) AddVertex(g.positions[i], g.colors[i], b, 1.0f);
    for (size_t t = 0; t + 2 < g.indices.size(); t += 3)
        Triangle(base + g.indices[t], base + g.indices[t + 1], base + g.indices[t + 2]);
}

SkinnedMeshRenderer* PuppetBuilder::Finish(const std::string& bodyName) {
    GameObject* body = GameObject::Create(bodyName, root_);
    body->SetLayer(root_->gameObject()->layer());
    auto mesh = std::make_shared<Mesh>();
    mesh->name = bodyName;
    mesh->vertices = vertices_;
    mesh->colors = colors_;
    mesh->boneWeights = weights_;
    // Each matrix takes a point from the body's space to the bone's space at rest. They follow the
    // order of bones_, as does the renderer's bone list below, so that the vertex indices fit
    // both.
    for (Transform* bone : bones_)
        mesh->bindposes.push_back(bone->worldToLocalMatrix() * body->transform()->localToWorldMatrix());
    mesh->SetTriangles(triangles_);
    mesh->RecalculateBounds();
    auto* smr = body->AddComponent<SkinnedMeshRenderer>();
    smr->sharedMesh = mesh;
    for (Transform* bone : bones_) smr->bones.emplace_back(bone);
    // The first bone added becomes the root, so callers should begin with the top of the skeleton.
    if (!bones_.empty()) smr->rootBone = bones_.front();
    return smr;
}

} // namespace engine
