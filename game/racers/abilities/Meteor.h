/*
 * Keeps the settings and the running state of a meteor that is launched once with Shoot, flies
 * under a constant push and then bursts. Settings come from the prefab through Reflect, while the
 * clock, the flags and the cached scale and trail time change during play.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/physics/PhysicsListener.h"

class CharAvatar;
namespace engine {
class AudioSource;
class Collider2D;
class ParticleSystem;
class Rigidbody2D;
class TrailRenderer;
class Transform;
} // namespace engine

// One falling meteor, a local object on each client: it bursts on whatever it touches (or after its
// flight time) and kills a racer driven on this client that it meets.
class Meteor : public engine::Component, public engine::PhysicsListener {
    ENGINE_CLASS(Meteor, engine::Component)

public:
    static inline int32_t meteors = 0; // meteors that exist on this client
    // Sound name passed with index 0 at launch, 1 for the loop in flight and 2 for the impact.
    static constexpr const char* METEOR = "Meteor";

    float duration = 3.0f;
    float explosionDuration = 3.0f;
    // Null for a meteor that launched itself.
    engine::Ref<CharAvatar> shooter;
    engine::Ref<engine::Collider2D> hitCollider;
    engine::Ref<engine::Collider2D> trigerCollider;
    engine::Ref<engine::ParticleSystem> explosionParticles;
    engine::Ref<engine::ParticleSystem> tailParticles;
    engine::Ref<engine::Rigidbody2D> myRigitBody2D;
    // Applied once in Shoot, so changes must be made before that call; force is added in every
    // Update.
    engine::Vector2 impulce{10.0f, 0.0f};
    engine::Vector2 force{1.0f, 0.0f};
    engine::Ref<engine::TrailRenderer> trail;
    // Read by MeteorRain from the prefab: start point relative to the target in x and to the
    // camera rail in y.
    engine::Vector3 offset{-10.0f, 5.0f, 0.0f};
    engine::Ref<engine::Transform> meteorTransform;
    float disableParticleDst = 10.0f;
    bool isHitGround = false;
    engine::Vector3 baseScale{1.0f, 1.0f, 1.0f};
    // Seconds since Shoot, moved up to duration by an early hit.
    float time = 0.0f;
    float cacheTrailTime = 0.5f;
    bool isParticleEnable = true;
    engine::Ref<engine::AudioSource> audioFX;
    engine::Ref<engine::AudioSource> audioLoopFX;

    void Shoot(CharAvatar* shooter, engine::Vector3 target);
    void HitTheGround();
    void SetparticleActive(bool isActive);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    engine::AudioSource* Source(engine::Ref<engine::AudioSource>& slot);
    bool counted_ = false;
    bool shot_ = false;
};
