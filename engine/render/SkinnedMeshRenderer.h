#pragma once

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace engine {

// Bones per vertex: Auto and Bone4 use up to four, Bone2 and Bone1 keep the heaviest and renormalise.
enum class SkinQuality { Auto = 0, Bone1 = 1, Bone2 = 2, Bone4 = 4 };

// A mesh deformed by bones: each vertex moves with the weighted blend of its bones' current placement
// relative to their bind poses (linear blend skinning, on the CPU, once per drawing).
class SkinnedMeshRenderer : public Renderer {
    ENGINE_CLASS(SkinnedMeshRenderer, Renderer)

public:
    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;
    SkinQuality quality = SkinQuality::Auto;
    // When off, culling uses `localBounds` around the root bone without skinning an unseen mesh.
    bool updateWhenOffscreen = false;
    // Box in the root bone's space (its own object when it has none); found from the first pose when empty.
    Bounds localBounds;

    // The deformed vertices in world space, as of now.
    const std::vector<Vector3>& skinnedVertices();
    // Deforms now, even when nothing moved since the last time.
    void UpdateSkin();

    Bounds bounds() const override;
    BoundsKind boundsKind() const override { return BoundsKind::Skinned; }
    void Draw(DrawContext& ctx) override;

    static void Reflect(ClassBuilder<Component>& b);

private:
    Transform* BoundsSpace() const;
    std::vector<Vector3> skinned_;
    std::vector<Matrix4x4> boneMatrices_;
    uint64_t skinnedFor_ = ~0ull;
    bool reportedBindposes_ = false;
};

} // namespace engine
