#include "game/racers/RagDollElement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/racers/RagDollShadow.h"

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
        body->SetVelocity({0.0f, 0.0f});
        body->SetBodyType(engine::RigidbodyType2D::Dynamic);
    }
    s->gameObject()->SetActive(true);
}

void RagDollElement::DisableShadow() {
    if (RagDollShadow* s = shadow.get()) s->gameObject()->SetActive(false);
    transform()->SetLocalPosition(boneLocalPos);
}
