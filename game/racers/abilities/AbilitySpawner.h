#pragma once

#include "engine/core/Object.h"
#include "engine/core/Vector3.h"
#include "engine/physics/PhysicsListener.h"
#include "game/race/EnvObject.h"

class CharAvatar;
namespace engine {
class CircleCollider2D;
class GameObject;
} // namespace engine

// An ability pick-up on the road. Every client shows the same ones (the shared noise at its position);
// a touch sends a trail to the racer, and to every racer bunched with it, then the pick-up shrinks away
// and comes back a moment later.
class AbilitySpawner : public EnvObject, public engine::PhysicsListener {
    ENGINE_CLASS(AbilitySpawner, EnvObject)

public:
    static constexpr float kBunchDistance = 0.5f;

    int32_t sharedID = -1;
    static inline float respawnDelay = 0.375f;
    engine::Ref<engine::CircleCollider2D> myCollider;
    bool isInit = false;
    bool isHiding = false;
    engine::Vector3 baseScale;
    // The drawn pick-up, bobbing over its place.
    engine::Ref<engine::GameObject> look;

    void Spawn(int seed) override;
    void Clear() override;
    virtual void PickMe(CharAvatar* picker);
    void Hide();
    void RespawnSelf();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    // What the local player hears and the challenges and the ability button learn of a touch.
    static void LocalPickEffects(const CharAvatar* picker);
    // Every other racer whose centre lies within kBunchDistance of the pick-up.
    std::vector<CharAvatar*> Bunched(const CharAvatar* picker) const;
    void SetColliderOn(bool on);
};
