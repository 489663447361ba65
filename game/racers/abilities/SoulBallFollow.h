#pragma once

#include "game/racers/abilities/SoulBall.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Rigidbody2D;
} // namespace engine

// A heavy soul ball that rolls along above the track while it is in view and bursts on the first rival,
// wall or fall area.
class SoulBallFollow : public SoulBall {
    ENGINE_CLASS(SoulBallFollow, SoulBall)

public:
    static constexpr float kRailLift = 0.4f;
    static constexpr float kEntryBand = 3.0f;

    int32_t ObstacleLayerID = -1;
    engine::Ref<engine::ParticleSystem> ps;
    engine::Ref<engine::ParticleSystem> playPS;
    engine::Ref<engine::GameObject> mesh;
    bool isDestroyed = false;
    engine::Ref<engine::Rigidbody2D> rb2d;
    bool wasInView = true;

    void OnStart() override;
    void DestroyMe() override;
    void FinalDelete();
    void OnEnable() override;
    void LateUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    static float Rail(float x);
};
