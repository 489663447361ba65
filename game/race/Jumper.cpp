/*
 * Launches racers that touch the spring and carries them over it. OnCollisionEnter2D reports a
 * contact through enviromentSync, and ReciveSyncCharacter applies it: it either sets a fixed
 * velocity or enters the racer in jumpChars with gravity off. Update then steers the height of
 * each entered racer by its distance past the spring, until the curve ends or the racer jumps,
 * dies or is gone. LeaveCurve hands the racer back to normal falling.
 */
#include "game/race/Jumper.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/ChallengeEvents.h"
#include "game/race/EnviromentSync.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/CharSuppColliderData.h"

#include <algorithm>

ENGINE_REGISTER(Jumper);

namespace {
constexpr int kLeafTag = 3; // the detectors' kind of a jump over a spring
}

void Jumper::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("jumpImpulce", &Jumper::jumpImpulce)
        .Field("jumpCurve", &Jumper::jumpCurve)
        .Field("useCurveJump", &Jumper::useCurveJump)
        .Field("myAnimator", &Jumper::myAnimator)
        .Field("startLerpFactor", &Jumper::startLerpFactor);
}

// The curve's time axis is distance past the spring, so the last key's time is where the ride
// ends. With no keys this is 0, and a racer leaves the curve on the first frame it is past the
// spring.
void Jumper::OnStart() { jumpEnd = jumpCurve.length() > 0 ? jumpCurve.keys().back().time : 0.0f; }

void Jumper::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!collision.enabled) return;
    engine::Collider2D* other = collision.collider.get();
    const auto* data = other ? other->gameObject()->GetComponent<CharSuppColliderData>() : nullptr;
    const CharAvatar* racer = data ? data->myCharAvatar.get() : nullptr;
    // Other clients see the same contact; without this test each of them would announce it too.
    if (!racer || !racer->IsDrivenHere()) return;
    const engine::ValueList args{engine::Value(transform()->position()), engine::Value(int32_t{racer->photonID}),
                                 engine::Value(int32_t{static_cast<int>(STATE::SHOOT)})};
    // With no sync object, or when Send returns false, the launch is applied directly so the
    // spring still works on this client.
    EnviromentSync* sync = enviromentSync.get();
    if (!sync || !sync->Send(EnviromentSync::SYNC_CHARACTER, engine::RpcTarget::All, args))
        ReciveSyncCharacter(transform()->position(), racer->photonID, static_cast<int>(STATE::SHOOT));
}

void Jumper::ReciveSyncCharacter(engine::Vector3, int photonID, int nextState) {
    state = nextState;
    CharAvatar* racer =
        PhotonController::IsExist() ? PhotonController::Instance()->GetAvatarByPhotonID(photonID) : nullptr;
    if (!racer) return;
    if (useCurveJump) {
        if (engine::Rigidbody2D* body = racer->myRigitBody2D.get()) body->SetGravityScale(0.0f);
        // A repeated contact overwrites the racer's entry, which restarts the blend and lets the
        // animation trigger fire again.
        jumpChars[photonID] = JumpData{racer, startLerpFactor, false};
    } else if (engine::Rigidbody2D* body = racer->myRigitBody2D.get()) {
        body->SetVelocity(jumpImpulce);
    }
    racer->MakeJumpAnim();
}

void Jumper::Update() {
    if (jumpChars.empty()) return;
    const engine::Vector3 spring = transform()->position();
    const float dt = engine::Time::deltaTime();
    cachedRemove.clear();
    for (auto& [id, data] : jumpChars) {
        CharAvatar* racer = data.charAvatar.get();
        using State = CharAvatar::CharacterState;
        // Ids are only collected here, because erasing from the map inside this loop would
        // invalidate its iterator.
        if (!racer || racer->characterState == State::JUMP || racer->characterState == State::DIE) {
            cachedRemove.push_back(id);
            continue;
        }
        engine::Transform* t = racer->transform();
        engine::Vector3 p = t->position();
        const float dx = p.x - spring.x;
        if (dx <= 0.0f) continue;
        if (!data.isJumped) {
            data.isJumped = true;
            if (engine::Animator* animator = myAnimator.get()) animator->SetTrigger("Jump");
            if (racer->isLocalPlayer) ChallengeEvents::AddMData(ChallengeEvents::Kind::jumpAbove, 1, kLeafTag);
        }
        if (dx > jumpEnd) {
            cachedRemove.push_back(id);
            continue;
        }
        const float target = spring.y + jumpCurve.Evaluate(dx);
        // The blend closes part of the remaining gap each frame. From 0.3 with dt 0.02 it becomes
        // about 0.348, so a racer at height 1 with target 2 moves to about 1.348.
        data.currentLerpFactor = std::min(data.currentLerpFactor + dt * kBlendRate, 1.0f);
        p.y += (target - p.y) * std::max(data.currentLerpFactor, 0.0f);
        t->SetPosition(p);
        racer->isFallDown = false;
    }
    for (const int id : cachedRemove) {
        auto it = jumpChars.find(id);
        if (it == jumpChars.end()) continue;
        // Read before the erase, which destroys the entry holding the reference.
        CharAvatar* racer = it->second.charAvatar.get();
        jumpChars.erase(it);
        LeaveCurve(racer);
    }
}

void Jumper::LeaveCurve(CharAvatar* racer) {
    if (!racer) return;
    if (racer->characterState != CharAvatar::CharacterState::JUMP)
        if (engine::Rigidbody2D* body = racer->myRigitBody2D.get()) body->SetGravityScale(racer->baseGravityScale);
    racer->isFallDown = true;
    racer->MakeFallAnim();
}
