/*
 * Gives the owner a timed flight. MakeAction announces it, ReciveSyncStart changes the owner's
 * gravity, velocity and animation, and FixedUpdate holds the fall back until time runs out or the
 * owner dies. The driving client then sends the end, which leads every receiving copy to
 * DestroyMe, where the changes are undone. isSyncShoot marks a started flight, so a copy rejected
 * in MakeAction leaves its owner's state alone.
 */
#include "game/racers/abilities/Flying.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/abilities/AbilitySync.h"

ENGINE_REGISTER(Flying);

using State = CharAvatar::CharacterState;

void Flying::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("maxDuration", &Flying::maxDuration)
        .Field("additionalForce", &Flying::additionalForce)
        .Field("lowerVelocityBound", &Flying::lowerVelocityBound)
        .Field("speedMul", &Flying::speedMul);
}

void Flying::MakeAction() {
    CharAvatar* o = owner.get();
    // One flight at a time: a second one vanishes and the flight goes on.
    if (!o || o->HandleAbilityCount<Flying>() > 0) {
        Ability::DestroyMe();
        return;
    }
    Send(AbilitySync::SYNC_START, engine::RpcTarget::AllViaServer, {engine::Value(o->transform()->position())}, false);
}

void Flying::ReciveSyncStart(engine::Vector3 pos) {
    Ability::ReciveSyncStart(pos);
    isSyncShoot = true;
    time = 0.0f;
    SetUniformScale(0.0f);
    if (IsOwnerLocal()) {
        PlaySound(0);
        PlaySound(1);
    }
    CharAvatar* o = owner.get();
    if (!o) return;
    // Taken from the base value rather than the body's current scale, so DestroyMe does not
    // restore a scale that something else had lowered.
    cachedGrabityScale = o->baseGravityScale;
    // A dead or finished racer gets no lift, though the copy is still attached and timed.
    if (o->characterState != State::DIE && o->characterState != State::FINISH) {
        if (engine::Rigidbody2D* body = o->myRigitBody2D.get()) {
            body->SetGravityScale(o->baseGravityScale * 0.33f);
            body->SetVelocity(additionalForce);
        }
        o->isFlying = true;
        o->MakeRunAnim();
    }
    AttachToOwner({0.0f, 0.3f, -0.15f});
    if (o->characterState == State::DIE) HideAbility();
}

void Flying::FixedUpdate() {
    if (!isSyncShoot) return;
    time += engine::Time::fixedDeltaTime();
    CharAvatar* o = owner.get();
    const bool dead = o && o->characterState == State::DIE;
    if (time < maxDuration && !dead) {
        // With the default 4 seconds it shows until 3.8 and fades over the last 0.2.
        if (time > maxDuration - 0.2f)
            hiding();
        else
            showing();
        if (!o) return;
        // Recomputed each step to follow changes in speed: at speed 10 and the default speedMul of
        // 0.7, subSpeed is 3.
        o->subSpeed = o->speed * (1.0f - speedMul);
        if (o->characterState == State::FINISH) return;
        if (engine::Rigidbody2D* body = o->myRigitBody2D.get()) {
            // Set again every step, so a change made elsewhere during the flight does not last.
            body->SetGravityScale(cachedGrabityScale * 0.33f);
            const engine::Vector2 v = body->velocity();
            // Limits falling only: at the default bound a vertical speed of -3 becomes -0.5, while
            // rising and sideways motion stay untouched.
            if (v.y < lowerVelocityBound) body->SetVelocity({v.x, lowerVelocityBound});
        }
        return;
    }
    // The driver ends the flight everywhere; the sender runs it at once, so it goes out once.
    if (o && o->IsDrivenHere())
        Send(AbilitySync::SYNC_END, engine::RpcTarget::All,
             {engine::Value(transform()->position()), engine::Value(int32_t{-1}), engine::Value(int32_t{1})}, false);
}

void Flying::ReciveSyncEnd(engine::Vector3, int, int) { DestroyMe(); }

void Flying::DestroyMe() {
    if (CharAvatar* o = owner.get(); o && isSyncShoot) {
        o->subSpeed = 0.0f;
        o->isFlying = false;
        o->MakeRunAnim();
        if (engine::Rigidbody2D* body = o->myRigitBody2D.get()) body->SetGravityScale(cachedGrabityScale);
    }
    time = 0.0f;
    isSyncShoot = false;
    Ability::DestroyMe();
}
