/*
 * Keeps a racer hanging from the curve while it touches the liana's trigger. Start caches the
 * curve's span, each stay callback decides afresh whether the racer hangs and sets its height, and
 * the exit callback releases it and picks the matching animation.
 */
#include "game/race/Liana.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "game/race/GameController.h"
#include "game/racers/CharAvatar.h"

ENGINE_REGISTER(Liana);

void Liana::Start() {
    // An empty curve has no first or last key to read, so the span stays at its defaults.
    if (animCurve.length() == 0) return;
    railKeyStart = animCurve[0].time;
    railKeyEnd = animCurve[animCurve.length() - 1].time;
}

void Liana::OnTriggerStay2D(engine::Collider2D* other) {
    auto* avatar = other->gameObject()->GetComponent<CharAvatar>();
    if (!avatar) return;
    // Cleared before the checks, so every early return below leaves the racer not hanging.
    avatar->isOnLiana = false;
    using State = CharAvatar::CharacterState;
    if (avatar->characterState != State::RUN && avatar->characterState != State::JUMP) return;

    engine::Vector3 p = avatar->transform()->position();
    float lx = transform()->position().x;
    // Key times are relative to the liana: at x 100 with keys from 0 to 12, it holds racers from
    // 100 to 112.
    if (p.x < lx + railKeyStart || p.x > lx + railKeyEnd) return;
    float s = GameController::IsExist() ? GameController::Instance()->scaleCharacterFactor : 1.0f;
    float h = 0.0f;
    GetRoadY(p.x + avatar->lianaXshift * s, h);
    h += avatar->lianashift * s;
    if (p.y > h) return; // above the hanging height: passing over
    avatar->transform()->SetPosition({p.x, h, p.z});
    avatar->SetGroundRiched();
    avatar->isOnLiana = true;
    avatar->MakeRunAnim();
}

void Liana::OnTriggerExit2D(engine::Collider2D* other) {
    auto* avatar = other->gameObject()->GetComponent<CharAvatar>();
    if (!avatar) return;
    bool wasHanging = avatar->isOnLiana;
    avatar->isOnLiana = false;
    if (avatar->characterState == CharAvatar::CharacterState::RUN)
        avatar->MakeRunAnim();
    else if (avatar->characterState == CharAvatar::CharacterState::JUMP && wasHanging)
        avatar->MakeJumpAnim();
}
