#pragma once

#include "game/racers/abilities/SoulBall.h"

namespace engine {
class GameObject;
class ParticleSystem;
} // namespace engine

// A thinner soul ball that passes through every rival in its way, hitting each once.
class SoulBallWeak : public SoulBall {
    ENGINE_CLASS(SoulBallWeak, SoulBall)

public:
    engine::Ref<engine::ParticleSystem> ps;
    engine::Ref<engine::GameObject> mesh;
    bool isDestroyed = false;

    void OnStart() override;
    void DestroyMe() override;
    void FinalDelete();
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
