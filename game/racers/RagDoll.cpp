#include "game/racers/RagDoll.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/racers/RagDollElement.h"
#include "game/racers/RagDollShadow.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(RagDoll);

void RagDoll::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("relatedAnimator", &RagDoll::relatedAnimator)
        .Field("doll", &RagDoll::doll)
        .Field("ragDollElements", &RagDoll::ragDollElements)
        .Field("spine", &RagDoll::spine)
        .Field("dieForce", &RagDoll::dieForce);
}

void RagDoll::Start() {
    cachedParent = transform()->parent();
    hadAnimator_ = relatedAnimator.get() != nullptr;
}

void RagDoll::Update() {
    // Left detached when its racer went away: nothing will take it back.
    if (hadAnimator_ && !relatedAnimator) engine::Object::Destroy(gameObject());
}

void RagDoll::EnableDoll(engine::Vector2 forceDirect) {
    if (isDoll) return;
    isDoll = true;
    if (engine::Animator* animator = relatedAnimator.get()) animator->SetTrigger("RagDoll");
    const engine::Vector3 at = doll ? doll->position() : transform()->position();
    transform()->SetParent(nullptr, true);
    transform()->SetPosition(at);
    for (auto& e : ragDollElements)
        if (RagDollElement* element = e.get()) element->MakeShadow();
    for (auto& e : ragDollElements)
        if (RagDollElement* element = e.get()) element->EnableShadow();
    engine::Rigidbody2D* trunk = spine.get();
    const auto bodyOf = [](RagDollElement* element) -> engine::Rigidbody2D* {
        RagDollShadow* s = element ? element->shadow.get() : nullptr;
        return s ? s->GetComponent<engine::Rigidbody2D>() : nullptr;
    };
    if (forceDirect.x == 0.0f && forceDirect.y == 0.0f) {
        // A fall: carried on forwards, limbs barely stirred.
        if (trunk) trunk->SetVelocity(trunk->velocity() + engine::Vector2{4.0f, 0.0f});
        for (auto& e : ragDollElements) {
            engine::Rigidbody2D* body = bodyOf(e.get());
            if (!body || body == trunk) continue;
            const float kx = engine::Random::Range(-0.2f, 0.2f), ky = engine::Random::Range(-0.1f, 0.1f);
            body->SetVelocity(body->velocity() + engine::Vector2{kx, ky});
        }
        return;
    }
    float vx = engine::Random::Range(0.3f * dieForce.x, dieForce.x);
    float vy = engine::Random::Range(0.3f * dieForce.y, dieForce.y);
    if (forceDirect.x < 0.0f) vx = -vx;
    vx = engine::Mathf::Clamp(vx, forceDirect.x == 0.0f ? -1.5f : -5.0f, 5.0f);
    vy = engine::Mathf::Clamp(std::min(vy, std::fabs(forceDirect.y)), 0.0f, 9.0f);
    if (trunk) trunk->SetVelocity({vx, vy});
    for (auto& e : ragDollElements) {
        engine::Rigidbody2D* body = bodyOf(e.get());
        if (!body || body == trunk) continue;
        const float kx = engine::Random::Range(-5.0f, 5.0f), ky = engine::Random::Range(1.0f, 5.0f);
        body->SetVelocity(body->velocity() + engine::Vector2{kx, ky});
    }
}

void RagDoll::DisableDoll() {
    transform()->SetParent(cachedParent.get(), true);
    isDoll = false;
    engine::Animator* animator = relatedAnimator.get();
    if (animator) {
        animator->ResetTrigger("RagDoll");
        animator->SetEnabled(false);
    }
    if (doll) doll->SetLocalPosition({0.0f, 0.0f, 0.0f});
    for (auto& e : ragDollElements)
        if (RagDollElement* element = e.get()) element->DisableShadow();
    if (animator) animator->SetEnabled(true);
}
