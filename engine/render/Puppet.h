#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SkinnedMeshRenderer;

// One bone turned about z, in degrees (positive swings a hanging limb forward, toward +x).
struct PuppetBonePose {
    std::string bone;
    float angle = 0.0f;
    static void Reflect(ClassBuilder<PuppetBonePose>& b);
};

// A side-view figure facing +x with its feet at the object's origin: head, torso, arms and legs drawn as
// one skinned mesh over a small skeleton ("Hips" > "Spine" > "Chest" > "Neck" > "Head"; "Chest" >
// "UpperArm.L/R" > "LowerArm" > "Hand"; "Hips" > "UpperLeg.L/R" > "LowerLeg" > "Foot"; L is the far
// side, drawn behind the body and shaded). Built when the object wakes (a copy of a built figure
// takes over the copied skeleton); the pose is then applied.
class Puppet : public Component {
    ENGINE_CLASS(Puppet, Component)

public:
    float height = 1.7f;
    float headScale = 1.0f;
    float bodyWidth = 1.0f;
    float limbWidth = 1.0f;
    Color skinColor{0.96f, 0.78f, 0.62f, 1.0f};
    Color hairColor{0.30f, 0.18f, 0.10f, 1.0f};
    Color shirtColor{0.20f, 0.55f, 0.95f, 1.0f};
    Color pantsColor{0.18f, 0.20f, 0.32f, 1.0f};
    Color shoeColor{0.95f, 0.35f, 0.25f, 1.0f};
    Color eyeColor{0.08f, 0.08f, 0.12f, 1.0f};
    Color outlineColor{0.08f, 0.07f, 0.12f, 1.0f};
    float outlineWidth = 0.03f;
    float farSideShade = 0.72f; // colour factor of the far arm and leg
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    std::vector<PuppetBonePose> pose;

    void Awake() override;
    void Build();
    bool built() const { return body_ != nullptr; }

    Transform* Bone(std::string_view name) const;
    SkinnedMeshRenderer* body() const { return body_.get(); }
    void SetBoneAngle(std::string_view bone, float degrees);
    void ApplyPose();

    static void Reflect(ClassBuilder<Component>& b);

private:
    Ref<SkinnedMeshRenderer> body_;
};

} // namespace engine
