/*
 * Makes a soul ball that keeps above the camera rail, is stopped by some obstacles and ends at its
 * first reported racer. SoulBall supplies the launch and the messages, while LateUpdate corrects
 * the height and switches the body between dynamic inside the player's view and kinematic outside
 * it. DestroyMe plays a burst if the ball is in view and leaves the removal to FinalDelete;
 * isDestroyed blocks contacts and movement in between.
 */
#include "game/racers/abilities/SoulBallFollow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "game/race/FallDownArea.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/race/MainCamera.h"
#include "game/race/ObstaclesVertical.h"
#include "game/racers/CharAvatar.h"

#include <algorithm>

ENGINE_REGISTER(SoulBallFollow);

void SoulBallFollow::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("ps", &SoulBallFollow::ps).Field("playPS", &SoulBallFollow::playPS).Field("mesh", &SoulBallFollow::mesh);
    b.Method("FinalDelete", &SoulBallFollow::FinalDelete);
}

// Lowest height allowed at x. Without a camera it is kRailLift alone.
float SoulBallFollow::Rail(float x) {
    const GameController* game = GameController::IsExist() ? GameController::Instance() : nullptr;
    const MainCamera* camera = game ? game->mainCamera.get() : nullptr;
    return (camera ? camera->GetCameraRailY(x) : 0.0f) + kRailLift;
}

void SoulBallFollow::OnStart() {
    rb2d = GetComponent<engine::Rigidbody2D>();
    SoulBall::OnStart();
    ObstacleLayerID = engine::LayerMask::NameToLayer("Obstacles");
}

void SoulBallFollow::OnEnable() {
    Ability::OnEnable();
    if (engine::ParticleSystem* p = playPS.get()) p->Play();
}

void SoulBallFollow::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!isSyncShoot || isDestroyed || !other) return;
    engine::GameObject* go = other->gameObject();
    if (go->layer() == ObstacleLayerID) {
        if (!IsAbilityCanTrigered() && !InPlayerView()) return;
        // Other things on the obstacle layer are flown through; only these two kinds, looked up on
        // the object and its parents, end the ball.
        const bool blocks = go->GetComponentInParent<ObstaclesVertical>() || go->GetComponentInParent<FallDownArea>();
        if (blocks) SendEnd(-1, DO_DESTROY_ONLY);
        return;
    }
    CharAvatar* racer = RacerOf(other);
    // Unlike the plain SoulBall, the hit also destroys the ball.
    if (PassesVictimRule(racer)) SendEnd(racer->photonID, DO_HIT_AND_DESTROY);
}

// Works after the frame's Update calls, so it corrects the position they left. The flag wasInView
// tells entering and leaving the view apart from staying on one side.
void SoulBallFollow::LateUpdate() {
    if (isDestroyed || !isSyncShoot) return;
    const Level* level = GameController::CurrentLevel();
    if (!level) return;
    const engine::Rect view = level->playerViewRect;
    const float right = view.x + view.width;
    engine::Vector3 p = transform()->position();
    engine::Rigidbody2D* body = rb2d.get();
    if (level->IsInPlayerViewRect(p.x)) {
        if (wasInView) {
            p.y = std::max(p.y, Rail(p.x));
        } else {
            if (body) {
                body->SetBodyType(engine::RigidbodyType2D::Dynamic);
                body->SetVelocity({5.0f, 0.5f});
            }
            // On entry the height is held between the rail at the right edge and kEntryBand above
            // it. With a rail of 2 and a band of 1, a ball at 5 drops to 3 and one at 0 rises to
            // 2.
            const float r = Rail(right);
            if (p.y < r) p.y = r;
            if (p.y > r + kEntryBand) p.y = r + kEntryBand;
        }
        transform()->SetPosition(p);
        wasInView = true;
        return;
    }
    if (wasInView) {
        // On leaving, the rail is taken at the edge that was crossed, not at the ball's place
        // beyond it.
        const float r = p.x < view.x ? Rail(view.x) : Rail(right);
        p.y = std::max(p.y, r);
        transform()->SetPosition(p);
        if (body) {
            body->SetVelocity({5.0f, 0.5f});
            body->SetBodyType(engine::RigidbodyType2D::Kinematic);
        }
    }
    wasInView = false;
}

void SoulBallFollow::DestroyMe() {
    // End messages can come from more than one client; the burst and the delayed removal must
    // happen once.
    if (isDestroyed) return;
    isDestroyed = true;
    isSyncShoot = false;
    SetHitColliderOn(false);
    if (engine::Rigidbody2D* body = rb2d.get()) body->SetBodyType(engine::RigidbodyType2D::Kinematic);
    if (engine::GameObject* m = mesh.get()) m->SetActive(false);
    // Out of view there is no burst to wait for.
    if (!InPlayerView()) {
        SoulBall::DestroyMe();
        return;
    }
    if (engine::Collider2D* c = trigerHitCollider.get()) c->SetEnabled(false);
    if (engine::ParticleSystem* burst = ps.get()) {
        burst->gameObject()->SetActive(true);
        burst->Play();
    }
    if (engine::ParticleSystem* p = playPS.get()) {
        p->Stop();
        engine::Object::Destroy(p->gameObject());
    }
    // Leaves the object alive for about a second so the burst can be seen.
    Invoke("FinalDelete", 1.05f);
}

// Must skip this class's DestroyMe, which returns at once when isDestroyed is set.
void SoulBallFollow::FinalDelete() { SoulBall::DestroyMe(); }
