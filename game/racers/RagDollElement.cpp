/*
 * Ties a visible bone to the physics body that stands in for it. Start links the two and records
 * both rest poses, which MakeShadow and DisableShadow later write back, so it must run before
 * either. EnableShadow lets the body drive the bone; DisableShadow stops that and starts a blend
 * that LateUpdate carries out. Without a shadow these steps do nothing to a body.
 */
#include "game/racers/RagDollElement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/racers/RagDollShadow.h"

#include <algorithm>

ENGINE_REGISTER(RagDollElement);

void RagDollElement::Reflect(engine::ClassBuilder<engine::Component>& b) { b.Field("shadow", &RagDollElement::shadow); }

void RagDollElement::Start() {
    boneLocalPos = transform()->localPosition();
    RagDollShadow* s = shadow.get();
    if (!s) return;
    s->ragDollElement = this;
    s->gameObject()->SetActive(false);
    ragDollLocalPos = s->transform()->localPosition();
    ragDollLocalAngle = s->transform()->localRotation();
}

void RagDollElement::RePosShadow() {
    RagDollShadow* s = shadow.get();
    if (!s) return;
    engine::Transform* former = s->transform()->parent();
    s->transform()->SetParent(transform(), false);
    // Set while the shadow is a child of the bone, so the compensation counts along the bone's
    // axes; the second reparenting then keeps the world pose reached here.
    s->transform()->SetLocalPosition(s->positionCompensation * -1.0f);
    s->transform()->SetLocalRotation(engine::Quaternion::Euler(s->rotateInitial));
    s->transform()->SetParent(former, true);
    s->FixAnchor();
}

void RagDollElement::MakeShadow() {
    RagDollShadow* s = shadow.get();
    if (!s) return;
    s->gameObject()->SetActive(false);
    if (engine::Rigidbody2D* body = s->GetComponent<engine::Rigidbody2D>())
        body->SetBodyType(engine::RigidbodyType2D::Kinematic);
    s->transform()->SetLocalPosition(ragDollLocalPos);
    s->transform()->SetLocalRotation(ragDollLocalAngle);
}

void RagDollElement::EnableShadow() {
    RagDollShadow* s = shadow.get();
    if (!s) return;
    if (engine::Rigidbody2D* body = s->GetComponent<engine::Rigidbody2D>()) {
        // Speed left from an earlier fall would otherwise carry into this one.
        body->SetVelocity({0.0f, 0.0f});
        body->SetBodyType(engine::RigidbodyType2D::Dynamic);
    }
    s->gameObject()->SetActive(true);
}

void RagDollElement::DisableShadow() {
    RagDollShadow* s = shadow.get();
    // An inactive shadow was not driving the bone, so a repeated call starts no second blend.
    if (s && s->gameObject()->activeSelf()) {
        blendFrom_ = transform()->localRotation();
        blendBack_ = 0.0f;
    }
    if (s) s->gameObject()->SetActive(false);
    transform()->SetLocalPosition(boneLocalPos);
}

void RagDollElement::LateUpdate() {
    if (blendBack_ >= 1.0f) return;
    // The share goes 0.125, 0.25 and so on; the eighth frame reaches 1 and takes the current pose
    // whole.
    blendBack_ = std::min(blendBack_ + RagDollShadow::kBlendStep, 1.0f);
    transform()->SetLocalRotation(engine::Quaternion::Lerp(blendFrom_, transform()->localRotation(), blendBack_));
}
