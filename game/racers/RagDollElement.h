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

    // Back to the rest pose, inactive and kinematic.
    void MakeShadow();
    // Still and simulated, its object active.
    void EnableShadow();
    void DisableShadow();

    void Start() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
