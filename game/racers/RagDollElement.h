#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

class RagDollShadow;

// A bone of the visible skeleton with the physics body (its shadow) that drives it in a rag-doll.
class RagDollElement : public engine::Component {
    ENGINE_CLASS(RagDollElement, engine::Component)

public:
    engine::Ref<RagDollShadow> shadow;
    engine::Vector3 ragDollLocalPos; // the shadow's rest pose under its parent
    engine::Quaternion ragDollLocalAngle;
    // The bone's own place under its parent, which the puppet's key poses never move: put back when
    // the doll is handed back, the figure having no clips to do it.
    engine::Vector3 boneLocalPos;

    // Set-up of a doll: the shadow placed on the bone (less its compensation, turned by its initial
    // rotation) under its own parent again, and its joints' anchors fixed there.
    void RePosShadow();
    // Back to the rest pose, inactive and kinematic.
    void MakeShadow();
    // Still and simulated, its object active.
    void EnableShadow();
    void DisableShadow();

    void Start() override;
    // After the doll is handed back the bone blends from where the doll left it into the animated pose
    // over eight frames, as it blended into the doll.
    void LateUpdate() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    engine::Quaternion blendFrom_;
    float blendBack_ = 1.0f; // share of the animated pose; 1 when no blend runs
};
