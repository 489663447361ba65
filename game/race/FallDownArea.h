#pragma once

#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "game/race/Obstacles.h"

// A zone that kills by falling (whatever its death type says) and tells where the racer comes back.
// A racer that already has a fall area is ignored, so a fall is counted once. Silent.
class FallDownArea : public Obstacles {
    ENGINE_CLASS(FallDownArea, Obstacles)

public:
    engine::Ref<engine::Transform> respawnPoint;
    // Seconds added to the death of a racer that died here.
    float additionalDeathDelay = 0.5f;

    float AdditionalDeathDelay() const { return additionalDeathDelay; }

    void HitObstacle(CharAvatar* charAvatar) override;
    // ---- added slots ----
    // The respawn point's position (zero, logged, without one).
    virtual engine::Vector3 respawn() const;
    virtual engine::Vector3 GetRespawn(int photonid);

    void OnTriggerEnter2D(engine::Collider2D* other) override { TryToHitObstacle(other); }

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    // The fall-area hit; true when the racer took the death.
    bool HitAsFall(CharAvatar* charAvatar);
};
