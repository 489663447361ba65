/*
 * Turns trigger contacts into DO_HIT messages while isSyncShoot holds, skipping racers that WasHit
 * already knows. Its end comes in two stages: DestroyMe stops and hides the ball at once, and the
 * base teardown follows directly or, when the ball is in view, after the burst has had time to
 * play.
 */
#include "game/racers/abilities/SoulBallWeak.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/render/ParticleSystem.h"
#include "game/racers/CharAvatar.h"

ENGINE_REGISTER(SoulBallWeak);

void SoulBallWeak::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("ps", &SoulBallWeak::ps).Field("mesh", &SoulBallWeak::mesh);
    b.Method("FinalDelete", &SoulBallWeak::FinalDelete);
}

void SoulBallWeak::OnStart() { SoulBall::OnStart(); }

void SoulBallWeak::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!isSyncShoot) return;
    CharAvatar* racer = RacerOf(other);
    if (!PassesVictimRule(racer) || WasHit(racer)) return;
    SendEnd(racer->photonID, DO_HIT);
}

// Repeated calls return at the isDestroyed check, so the burst and the delayed FinalDelete start
// just once.
void SoulBallWeak::DestroyMe() {
    if (isDestroyed) return;
    isDestroyed = true;
    isSyncShoot = false;
    SetHitColliderOn(false);
    if (engine::GameObject* m = mesh.get()) m->SetActive(false);
    PlaySound(2);
    if (InPlayerView()) {
        if (engine::ParticleSystem* burst = ps.get()) {
            burst->gameObject()->SetActive(true);
            burst->Play();
        }
        Invoke("FinalDelete", 1.05f);
        return;
    }
    SoulBall::DestroyMe();
}

// Goes straight to the base version, since the override would stop at isDestroyed.
void SoulBallWeak::FinalDelete() { SoulBall::DestroyMe(); }
