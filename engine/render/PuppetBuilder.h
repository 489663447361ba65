#pragma once

#include "engine/core/Color.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class SkinnedMeshRenderer;

// Builds a figure from shapes on a skeleton: bones are child objects of a root, and every part is
// cut into one skinned mesh, so the whole figure bends with its bones and draws in the order the parts
// were added. Positions are in the root's space, in the rest pose the bones have while building.
class PuppetBuilder {
public:
    explicit PuppetBuilder(Transform* root) : root_(root) {}

    // A bone under `parent` (none: under the root) at a rest position in the root's space.
    Transform* AddBone(const std::string& name, Transform* parent, Vector3 position);

    // A rounded limb along a chain of bones: from each bone's origin to the next, then on to `tip`.
    // `widths` gives the width at every joint and at the tip (chain size + 1 values). Near a joint the
    // skin blends between the two bones so bends stay smooth.
    void AddLimb(std::span<Transform* const> chain, Vector3 tip, std::span<const float> widths, Color color);
    // An ellipse (or a slice of one between two angles, degrees from +x) that moves rigidly with a bone.
    void AddEllipse(Transform* bone, Vector3 center, Vector2 radii, Color color, float fromDegrees = 0.0f,
                    float toDegrees = 360.0f);
    // A polygon (counter-clockwise) moving rigidly with a bone.
    void AddPolygon(Transform* bone, std::span<const Vector2> points, Color color);

    // Makes the object "Body" under the root with the skinned renderer of everything added.
    SkinnedMeshRenderer* Finish(const std::string& bodyName = "Body");

    const std::vector<Transform*>& bones() const { return bones_; }

private:
    int IndexOf(Transform* bone) const;
    int AddVertex(Vector3 p, Color c, int bone0, float w0, int bone1 = 0, float w1 = 0.0f);
    void Triangle(int a, int b, int c);

    Transform* root_;
    std::vector<Transform*> bones_;
    std::vector<Vector3> vertices_;
    std::vector<Color> colors_;
    std::vector<BoneWeight> weights_;
    std::vector<int> triangles_;
};

} // namespace engine
