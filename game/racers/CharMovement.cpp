/*
 * Moves a racer along x and tracks whether it stands on something. On the client that drives the
 * racer, Update takes one movement step and then points the camera, so the camera sees the new
 * position. The collision callbacks run for driven racers and copies alike and write the ground
 * and fall flags on CharAvatar, whose state in turn decides how MoveUpdate behaves.
 */
#include "game/racers/CharMovement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "game/race/GameController.h"
#include "game/race/MainCamera.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/SoulResurect.h"

#include <cmath>

ENGINE_REGISTER(CharMovement);

using State = CharAvatar::CharacterState;

void CharMovement::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("speedLerp", &CharMovement::speedLerp).Field("currentSpeed", &CharMovement::currentSpeed);
}

void CharMovement::Awake() {
    charAvatar = GetComponent<CharAvatar>();
    // The racer wakes first (it comes first on the template), so it already knows who drives it.
    enableUpd = charAvatar && charAvatar->IsDrivenHere();
    obstacleLayer = engine::LayerMask::NameToLayer("Obstacles");
    backGroundPlateLayer = engine::LayerMask::NameToLayer("BackGroundPlate");
    // Racers run through each other: only the road and its objects stop them.
    const int racers = engine::LayerMask::NameToLayer("Racers");
    // The layer number is tested first, because a project without that layer yields a negative
    // one.
    if (racers >= 0 && gameObject()->layer() == racers) engine::Physics2D::IgnoreLayerCollision(racers, racers, true);
}

void CharMovement::ApplyUpdateSpeed() {
    if (!charAvatar) return;
    const float target = charAvatar->speed - charAvatar->subSpeed;
    // Each call closes a fixed share of the gap, whatever the frame time. From 0 towards 10 with a
    // share of 0.2 the speed goes 2, 3.6, 4.88.
    currentSpeed += (target - currentSpeed) * engine::Mathf::Clamp01(speedLerp);
    // Easing by shares never quite arrives, so the last 0.1 is closed in one step.
    if (std::fabs(currentSpeed - target) < 0.1f) currentSpeed = target;
}

void CharMovement::MoveUpdate(float delta) {
    CharAvatar* racer = charAvatar.get();
    // A stopped racer keeps its currentSpeed and goes on from it when released.
    if (isStoped || !racer) return;
    switch (racer->characterState) {
    case State::IDLE:
        // An idle racer's speed runs down without moving it, so a run that starts soon after
        // begins with what is left.
        currentSpeed += (0.0f - currentSpeed) * engine::Mathf::Clamp01(speedLerp);
        return;
    case State::FINISH:
        return;
    case State::DIE:
        // Zeroed at once, so after a revival the racer has to pick up speed from nothing.
        currentSpeed = 0.0f;
        return;
    default: {
        ApplyUpdateSpeed();
        const engine::Vector3 p = transform()->position();
        // Only x is advanced; y and z go back as read, which leaves jumps and falls undisturbed.
        transform()->SetPosition({p.x + currentSpeed * delta, p.y, p.z});
    }
    }
}

void CharMovement::FollowCamera() {
    CharAvatar* racer = charAvatar.get();
    // Bots are driven on this client too and would otherwise pull the camera away from the player.
    if (!racer || racer->isBot || !GameController::IsExist()) return;
    MainCamera* camera = GameController::Instance()->mainCamera.get();
    if (!camera) return;
    const SoulResurect* soul = racer->Soul();
    if (soul && soul->playMode != SoulResurect::PlayMode::NONE)
        camera->SetCameraPosX(soul->transform()->position().x);
    else
        camera->SetCameraPosX(transform()->position().x);
}

void CharMovement::Update() {
    if (!enableUpd) return;
    MoveUpdate(engine::Time::smoothDeltaTime());
    FollowCamera();
}

void CharMovement::OnCollisionEnter2D(const engine::Collision2D& collision) {
    // A one-way platform passed from below reports its contacts switched off: not ground.
    CharAvatar* racer = charAvatar.get();
    if (!collision.enabled || !racer) return;
    lastEntered = collision.gameObject();
    racer->isFallFromPlatform = false;
    racer->isFallDown = false;
    const engine::Collider2D* other = collision.collider.get();
    const int layer = other ? other->gameObject()->layer() : -1;
    // Contacts on other layers, such as Obstacles, have cleared the fall flags by now but do not
    // count as landing.
    if (layer != 0 && layer != backGroundPlateLayer) return;
    if (racer->characterState == State::DIE) return;
    // RunAction is called only on the change from air to ground, so crossing from one road piece
    // to the next does not restart the run.
    if (!racer->isGroundRiched && !racer->isFlying) {
        racer->isFallDown = false;
        racer->isGroundRiched = true;
        racer->isOnLiana = false;
        racer->RunAction();
    }
    if (!enableUpd) {
        if (racer->characterState == State::JUMP) racer->isClimb = false;
        racer->MakeRunAnim();
    }
}

void CharMovement::OnCollisionExit2D(const engine::Collision2D& collision) {
    CharAvatar* racer = charAvatar.get();
    engine::GameObject* other = collision.gameObject();
    // Crossing from piece A to piece B may report B's entry before A's exit. lastEntered is B by
    // then, so the late exit from A is ignored and the racer is not marked as falling.
    if (!racer || !other || other != lastEntered.get()) return;
    if (other->layer() == obstacleLayer || other->layer() == backGroundPlateLayer) racer->isFallFromPlatform = true;
}
