/*
 * Deforms a mesh on the CPU and emits the result already in world space. Both drawing and bounds
 * ask skinnedVertices for the points, which runs UpdateSkin only when the frame or drawing has
 * changed since the stored stamp. UpdateSkin builds one matrix per usable bone, blends each
 * vertex, and fills localBounds while that box is still empty. From then on bounds can answer from
 * the box without skinning, unless updateWhenOffscreen is set.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/DrawContext.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

ENGINE_ENUM_NAMES(engine::SkinQuality, {engine::SkinQuality::Auto, "Auto"}, {engine::SkinQuality::Bone1, "Bone1"},
                  {engine::SkinQuality::Bone2, "Bone2"}, {engine::SkinQuality::Bone4, "Bone4"});

namespace engine {

ENGINE_REGISTER(SkinnedMeshRenderer);

void SkinnedMeshRenderer::Reflect(ClassBuilder<Component>& b) {
    b.Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh)
        .Field("bones", &SkinnedMeshRenderer::bones)
        .Field("rootBone", &SkinnedMeshRenderer::rootBone)
        .Field("quality", &SkinnedMeshRenderer::quality)
        .Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
}

namespace {
// The frame and drawing a skin was computed for; a new one of either deforms again.
uint64_t Moment() { return (static_cast<uint64_t>(Time::frameCount()) << 24) ^ RenderSystem::Get().drawingNumber(); }
} // namespace

const std::vector<Vector3>& SkinnedMeshRenderer::skinnedVertices() {
    // The stamp holds the frame above the low 24 bits and the drawing number below: frame 2,
    // drawing 5 gives 33554437. It starts as all ones, so the first call deforms.
    if (skinnedFor_ != Moment()) UpdateSkin();
    return skinned_;
}

void SkinnedMeshRenderer::UpdateSkin() {
    // Stamped before the mesh check, so a renderer without a mesh also counts as done for this
    // moment, with an empty result.
    skinnedFor_ = Moment();
    skinned_.clear();
    if (!sharedMesh) return;
    const Mesh& mesh = *sharedMesh;
    const Matrix4x4 own = transform()->localToWorldMatrix();
    boneMatrices_.resize(bones.size());
    // Marks the bones whose matrix was set in this run. The matrix buffer is kept between runs, so
    // entries of missing bones may hold an old pose and must not be read.
    std::vector<bool> live(bones.size(), false);
    for (size_t i = 0; i < bones.size(); ++i) {
        Transform* bone = bones[i].get();
        if (!bone) continue;
        if (i >= mesh.bindposes.size()) {
            // Reported once per renderer, since this would otherwise repeat on every skin. Bones
            // beyond the bind poses are treated as missing.
            if (!reportedBindposes_) {
                reportedBindposes_ = true;
                Log::Error("skinned mesh \"" + name() + "\": " + std::to_string(bones.size()) + " bones, " +
                           std::to_string(mesh.bindposes.size()) + " bind poses");
            }
            continue;
        }
        // Read right to left: the bind pose takes a mesh vertex into the bone's space, then the
        // bone's current placement takes it to the world.
        boneMatrices_[i] = bone->localToWorldMatrix() * mesh.bindposes[i];
        live[i] = true;
    }
    const int maxBones = quality == SkinQuality::Bone1 ? 1 : quality == SkinQuality::Bone2 ? 2 : 4;
    // Weights must match the vertices one to one, or none are used and the whole mesh moves
    // rigidly with its object.
    const bool weighted = mesh.boneWeights.size() == mesh.vertices.size();
    skinned_.resize(mesh.vertices.size());
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        const Vector3 p = mesh.vertices[v];
        if (!weighted) {
            skinned_[v] = own.MultiplyPoint3x4(p);
            continue;
        }
        const BoneWeight& bw = mesh.boneWeights[v];
        std::pair<float, int> w[4] = {{bw.weight0, bw.boneIndex0},
                                      {bw.weight1, bw.boneIndex1},
                                      {bw.weight2, bw.boneIndex2},
                                      {bw.weight3, bw.boneIndex3}};
        // Heaviest first; a missing bone gives its share to the others.
        std::sort(std::begin(w), std::end(w), [](auto& a, auto& b) { return a.first > b.first; });
        Vector3 sum = Vector3::zero;
        float total = 0.0f;
        for (int k = 0; k < maxBones; ++k) {
            const auto [weight, index] = w[k];
            // Written as a negated test so that a NaN weight is skipped too. The index is checked
            // for a negative value before the cast, which would turn it into a huge number.
            if (!(weight > 0.0f) || index < 0 || static_cast<size_t>(index) >= live.size() || !live[index]) continue;
            sum += boneMatrices_[index].MultiplyPoint3x4(p) * weight;
            total += weight;
        }
        // Dividing by the weight actually used restores a full share: weights 0.5, 0.3 and 0.2
        // under Bone2 keep 0.8, so the two bones count 0.625 and 0.375. A vertex left with no
        // usable weight follows the object.
        skinned_[v] = total > 1e-6f ? sum / total : own.MultiplyPoint3x4(p);
    }
    // An empty box is the request to compute one. Once it has an extent it is kept, so later poses
    // do not resize it.
    if (localBounds.extents == Vector3::zero && !skinned_.empty()) {
        const Matrix4x4 toSpace = BoundsSpace()->worldToLocalMatrix();
        Bounds b(toSpace.MultiplyPoint3x4(skinned_[0]), Vector3::zero);
        for (const Vector3& s : skinned_) b.Encapsulate(toSpace.MultiplyPoint3x4(s));
        // Room for the limbs to swing without leaving the box.
        b.Expand(b.size() * 0.25f);
        localBounds = b;
    }
}

// The box is stored and read back through this same space, so it follows the root bone as that
// moves.
Transform* SkinnedMeshRenderer::BoundsSpace() const {
    Transform* root = rootBone.get();
    return root ? root : transform();
}

Bounds SkinnedMeshRenderer::bounds() const {
    auto* self = const_cast<SkinnedMeshRenderer*>(this);
    // With an empty box the points are needed anyway, and skinning them also fills localBounds, so
    // later calls can take the cheap path below.
    if (updateWhenOffscreen || localBounds.extents == Vector3::zero) {
        const std::vector<Vector3>& pts = self->skinnedVertices();
        if (pts.empty()) return Bounds(transform()->position(), Vector3::zero);
        Bounds b(pts[0], Vector3::zero);
        for (const Vector3& p : pts) b.Encapsulate(p);
        return b;
    }
    return WorldBounds(localBounds, BoundsSpace()->localToWorldMatrix());
}

void SkinnedMeshRenderer::Draw(DrawContext& ctx) {
    if (!sharedMesh) return;
    const std::vector<Vector3>& pts = skinnedVertices();
    // The skin may have been computed for another mesh earlier in the same drawing; with a
    // different vertex count the triangle indices would not fit it.
    if (pts.size() != sharedMesh->vertices.size()) return;
    const Material& mat = drawMaterial();
    // Without one texture coordinate per vertex the mesh is drawn untextured.
    const Texture2D* tex = sharedMesh->uv.size() == pts.size() ? mat.mainTexture.get() : nullptr;
    // The vertices are in world space already, hence the identity matrix.
    ctx.Emit(pts, sharedMesh->colors, Color::white, sharedMesh->uv, sharedMesh->triangles(), sharedMesh->outlineEdges(),
             Matrix4x4::identity, ColorsFor(ctx), tex);
}

} // namespace engine
