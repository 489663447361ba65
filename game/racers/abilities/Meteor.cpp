/*
 * Flies one meteor from launch to burst and kills the racer it meets. Shoot places it, switches
 * its body and colliders on and restarts the clock; Update then pushes it, grows it and watches
 * the time. A collision, an accepted trigger contact or the end of the flight time leads to
 * HitTheGround, which turns it into a shrinking, harmless burst until Update destroys it. The flag
 * isHitGround separates the two phases, and the static count of meteors lets MeteorRain cap its
 * shower.
 */
#include "game/racers/abilities/Meteor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/PhotonView.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/foundation/SoundController.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/GameController.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/abilities/Ability.h"
#include "game/racers/abilities/MeteorRain.h"

#include <algorithm>

ENGINE_REGISTER(Meteor);

void Meteor::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("duration", &Meteor::duration)
        .Field("explosionDuration", &Meteor::explosionDuration)
        .Field("hitCollider", &Meteor::hitCollider)
        .Field("trigerCollider", &Meteor::trigerCollider)
        .Field("explosionParticles", &Meteor::explosionParticles)
        .Field("tailParticles", &Meteor::tailParticles)
        .Field("impulce", &Meteor::impulce)
        .Field("force", &Meteor::force)
        .Field("trail", &Meteor::trail)
        .Field("offset", &Meteor::offset)
        .Field("meteorTransform", &Meteor::meteorTransform)
        .Field("disableParticleDst", &Meteor::disableParticleDst);
}

namespace {
// True also when there is no PhotonController at all, so a scene without racers counts as empty.
bool RosterEmpty() { return !PhotonController::IsExist() || PhotonController::Instance()->Racers().empty(); }
} // namespace

// Caches what Shoot and Update depend on. The scale must be read before Shoot sets it to zero,
// since baseScale is the size the meteor grows back to.
void Meteor::Awake() {
    myRigitBody2D = GetComponent<engine::Rigidbody2D>();
    if (engine::Transform* t = meteorTransform.get()) baseScale = t->localScale();
    if (engine::TrailRenderer* tr = trail.get()) cacheTrailTime = tr->time;
    if (GameController::IsExist()) transform()->SetParent(GameController::Instance()->transform(), true);
}

// With no racers around, a meteor that nobody launched launches itself where it stands, with no
// shooter. A Shoot call made before Start sets shot_ and so prevents a second launch.
void Meteor::Start() {
    if (!shot_ && RosterEmpty()) Shoot(nullptr, transform()->position());
}

// Counts the meteor once however often it is enabled; counted_ also makes OnDestroy take back only
// what was added here.
void Meteor::OnEnable() {
    if (counted_) return;
    counted_ = true;
    ++meteors;
}

void Meteor::OnDestroy() {
    if (counted_) meteors = std::max(meteors - 1, 0);
    counted_ = false;
}

// Creates the audio source on first use and keeps it in the given slot, so later calls reuse it.
// The result is null when the slot is empty and there is no SoundController.
engine::AudioSource* Meteor::Source(engine::Ref<engine::AudioSource>& slot) {
    if (!slot && SoundController::IsExist()) slot = SoundController::Instance()->CreateSceneAudio(gameObject());
    return slot.get();
}

void Meteor::Shoot(CharAvatar* who, engine::Vector3 at) {
    shot_ = true;
    shooter = who;
    transform()->SetPosition(at);
    if (engine::ParticleSystem* burst = explosionParticles.get()) burst->gameObject()->SetActive(false);
    // The body has to be dynamic before the impulse below, because forces do not move a kinematic
    // body.
    if (engine::Rigidbody2D* body = myRigitBody2D.get()) body->SetBodyType(engine::RigidbodyType2D::Dynamic);
    if (engine::Collider2D* c = hitCollider.get()) c->SetEnabled(true);
    if (engine::Collider2D* c = trigerCollider.get()) c->SetEnabled(true);
    time = 0.0f;
    if (engine::Rigidbody2D* body = myRigitBody2D.get()) body->AddForce(impulce, engine::ForceMode2D::Impulse);
    isHitGround = false;
    // Starts invisible at scale zero; Update grows it towards baseScale.
    if (engine::Transform* t = meteorTransform.get()) t->SetLocalScale({0.0f, 0.0f, 0.0f});
    if (engine::TrailRenderer* tr = trail.get()) tr->time = cacheTrailTime;
    if (hitCollider && SoundController::IsExist()) {
        const bool forced = who && who->isLocalPlayer;
        if (engine::AudioSource* s = Source(audioFX))
            SoundController::Instance()->SetAbilityAudioBy(s, METEOR, 0, forced);
        if (engine::AudioSource* s = Source(audioLoopFX))
            SoundController::Instance()->SetAbilityAudioBy(s, METEOR, 1, forced);
    }
}

// Acts only on a change, so Update can call it every frame without switching the tail object again
// and again.
void Meteor::SetparticleActive(bool isActive) {
    if (isActive == isParticleEnable) return;
    isParticleEnable = isActive;
    if (engine::ParticleSystem* tail = tailParticles.get()) tail->gameObject()->SetActive(isActive);
}

void Meteor::Update() {
    if (!RosterEmpty()) {
        // With racers present but no local avatar there is no one to measure the distance from,
        // and the meteor is removed without a burst.
        const CharAvatar* mine = PhotonController::LocalAvatar();
        if (!mine) {
            engine::Object::Destroy(gameObject());
            return;
        }
        SetparticleActive((mine->transform()->position() - transform()->position()).magnitude() <= disableParticleDst);
    }
    if (engine::Rigidbody2D* body = myRigitBody2D.get()) body->AddForce(force);
    time += engine::Time::deltaTime();
    // Flight and burst share one clock. With the defaults of 3 and 3 the object goes once time
    // passes 6.
    if (time - duration > explosionDuration) {
        engine::Object::Destroy(gameObject());
        return;
    }
    // Called on each later frame too; HitTheGround returns at once after the first time.
    if (time > duration) HitTheGround();
    engine::Transform* t = meteorTransform.get();
    if (!isHitGround) {
        if (t) {
            const engine::Vector3 s = t->localScale();
            // Closes 5% of the remaining gap per Update: for a base scale of 1 it goes 0, 0.05,
            // 0.0975 and so on.
            t->SetLocalScale(s + (baseScale - s) * 0.05f);
        }
    } else {
        if (t) {
            // Shrinks to 70% per Update, 1 to 0.7 to 0.49, and takes x for all three axes.
            const float s = t->localScale().x * 0.7f;
            t->SetLocalScale({s, s, s});
        }
        if (engine::TrailRenderer* tr = trail.get()) tr->time = tr->time + (0.1f - tr->time) * 0.05f;
    }
}

// Moves the meteor from flight to burst exactly once per shot: the impact sound replaces the loop,
// the colliders go off, the body stops and the explosion plays.
void Meteor::HitTheGround() {
    if (isHitGround) return;
    if (SoundController::IsExist())
        if (engine::AudioSource* s = Source(audioFX)) {
            const CharAvatar* who = shooter.get();
            SoundController::Instance()->SetAbilityAudioBy(s, METEOR, 2, who && who->isLocalPlayer);
        }
    if (engine::AudioSource* loop = audioLoopFX.get()) loop->Stop();
    // An early hit jumps the clock forward so that the burst still gets its full
    // explosionDuration. A hit at 1.2 with duration 3 sets time to 3, leaving 3 more seconds; a
    // later time is kept.
    time = std::max(time, duration);
    if (engine::Collider2D* c = hitCollider.get()) c->SetEnabled(false);
    if (engine::Collider2D* c = trigerCollider.get()) c->SetEnabled(false);
    if (engine::Rigidbody2D* body = myRigitBody2D.get()) {
        body->SetBodyType(engine::RigidbodyType2D::Kinematic);
        body->SetVelocity({0.0f, 0.0f});
    }
    if (engine::ParticleSystem* burst = explosionParticles.get()) {
        burst->gameObject()->SetActive(true);
        burst->Play();
    }
    isHitGround = true;
}

void Meteor::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (isHitGround) return;
    // A racer met by the solid part counts as met by the trigger.
    if (Ability::RacerOf(collision.collider.get())) OnTriggerEnter2D(collision.collider.get());
    // Anything solid ends the flight, even a racer the trigger rules turned down. If the trigger
    // has already burst the meteor, this call does nothing.
    HitTheGround();
}

void Meteor::OnTriggerEnter2D(engine::Collider2D* other) {
    if (isHitGround) return;
    CharAvatar* racer = Ability::RacerOf(other);
    CharAvatar* who = shooter.get();
    // Each client has its own meteors, so only the client driving the racer reports the hit;
    // otherwise one racer could be reported by several. The shooter and racers that cannot be shot
    // at are passed through without a burst.
    if (!racer || racer == who || !racer->IsDrivenHere() || !racer->IsCanBeShotAt()) return;
    // A meteor without a shooter records -1 as the killer.
    const int killer = who ? who->photonID : -1;
    // Both go to every client: the kill record everywhere, the death on the victim's own client.
    if (engine::PhotonView* view = engine::PhotonView::Get(racer)) {
        view->RPC(CharAvatar::ADD_DIE_TO_STATS, engine::RpcTarget::All, int32_t{killer}, int32_t{1},
                  std::string(MeteorRain::METEOR_RAIN));
        view->RPC(CharAvatar::HIT_ACTION, engine::RpcTarget::All, int32_t{0}, int32_t{racer->photonID});
    } else {
        // Without a network view the same two steps run directly on this client.
        racer->AddDieToStats(killer, 1, MeteorRain::METEOR_RAIN);
        racer->HitAction(CharAvatar::DeathType::NONE, racer->photonID);
    }
    HitTheGround();
}
