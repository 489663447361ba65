#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsListener.h"
#include "game/race/EnvObject.h"
#include "game/racers/CharAvatar.h"

#include <string>

namespace engine {
class Collider2D;
}

// A deadly road object: it kills a racer driven on this client that touches it, with its death type,
// and plays its hit sound. A plain obstacle is touched through its ObstacleHit children; the variants
// carry their own triggers. The death reaches the other clients as the racer's state change.
class Obstacles : public EnvObject, public engine::PhysicsListener {
    ENGINE_CLASS(Obstacles, EnvObject)

public:
    CharAvatar::DeathType _deathType = CharAvatar::DeathType::JUMP_DEATH;
    // Picks the hit sound and names the death in the racer's statistics.
    std::string obstacleName;
    bool useHitSound = true;
    // Made at the first hit.
    engine::Ref<engine::AudioSource> audioSource;

    CharAvatar::DeathType deathType() const { return _deathType; }
    const std::string& ObstacleName() const { return obstacleName; }

    // Present when noise(seed + trunc(x), SEED_OBSTACLE) passes the chance.
    void Spawn(int seed) override;
    // ---- added slots ----
    virtual void HitObstacle(CharAvatar* charAvatar);
    virtual void PlayHitSound(bool isLocalPlayer);

    // The entry of every touch: only racers driven here count.
    void TryToHitObstacle(engine::Collider2D* collider);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    // The obstacle's name, or the death type's name for a nameless one.
    void RecordDeath(CharAvatar* charAvatar) const;
};
