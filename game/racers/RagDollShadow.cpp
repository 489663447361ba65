#include "game/racers/RagDollShadow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/racers/RagDollElement.h"

#include <algorithm>

ENGINE_REGISTER(RagDollShadow);

void RagDollShadow::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("positionCompensation", &RagDollShadow::positionCompensation)
        .Field("rotateCompensation", &RagDollShadow::rotateCompensation)
        .Field("rotateInitial", &RagDollShadow::rotateInitial)
        .Field("startLerpFactor", &RagDollShadow::startLerpFactor);
}

void RagDollShadow::Awake() { myRigitBody = GetComponent<engine::Rigidbody2D>(); }

void RagDollShadow::OnEnable() { lerpFactor = startLerpFactor; }

void RagDollShadow::OnDisable() { lerpFactor = 0.0f; }

void RagDollShadow::LateUpdate() {
    RagDollElement* element = ragDollElement.get();
    if (!element) return;
    engine::Transform* bone = element->transform();
    const float k = engine::Mathf::Clamp01(lerpFactor);
    const engine::Vector3 from = bone->position();
    const engine::Vector3 to = transform()->position() + positionCompensation;
    bone->SetPosition(from + (to - from) * k);
    const engine::Quaternion before = bone->rotation();
    const engine::Quaternion target = transform()->rotation() * engine::Quaternion::Euler(rotateCompensation);
    if (lerpFactor < 1.0f) {
        bone->SetRotation(engine::Quaternion::Lerp(before, target, lerpFactor));
        lerpFactor = std::min(lerpFactor + kBlendStep, 1.0f);
    } else {
        bone->SetRotation(target);
    }
}
