#pragma once

#include "game/race/Obstacles.h"

class FallDownArea;

// A wall: the racer that runs into it dies with the wall's death type and comes back at the respawn
// point of the wall's fall area. Silent.
class ObstaclesVertical : public Obstacles {
    ENGINE_CLASS(ObstaclesVertical, Obstacles)

public:
    // When not set, the parent object's fall area, taken when the wall is created.
    engine::Ref<FallDownArea> fallDownArea;

    void Awake() override;
    void HitObstacle(CharAvatar* charAvatar) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override { TryToHitObstacle(other); }

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
