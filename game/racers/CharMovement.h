#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsListener.h"

class CharAvatar;
namespace engine {
class GameObject;
}

// Carries the racer to the right at an eased speed, keeps its ground flags from its body's collisions
// and, for a player's racer, makes the main camera follow it (or its soul while that travels).
class CharMovement : public engine::Component, public engine::PhysicsListener {
    ENGINE_CLASS(CharMovement, engine::Component)

public:
    float speedLerp = 0.2f; // easing share per frame, used clamped to [0, 1]
    engine::Ref<CharAvatar> charAvatar;
    float currentSpeed = 0.0f;
    bool isStoped = false;
    // Only the client that drives the racer moves it; copies follow their sync but still meet the road.
    bool enableUpd = true;
    engine::Ref<engine::GameObject> lastEntered;
    static inline int obstacleLayer = -1;
    static inline int backGroundPlateLayer = -1;

    float SpeedLerp() const { return speedLerp; }
    void SetStopMove(bool stoped) { isStoped = stoped; }

    // One movement step of delta seconds, by the racer's state.
    void MoveUpdate(float delta);
    // One easing step of currentSpeed towards the racer's speed less its slow-down.
    void ApplyUpdateSpeed();

    void Awake() override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnCollisionExit2D(const engine::Collision2D& collision) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void FollowCamera();
};
