#pragma once

#include "game/race/Obstacles.h"

// A creature on the road with its own trigger; it kills as a plain obstacle does.
class ObstaclesMonster : public Obstacles {
    ENGINE_CLASS(ObstaclesMonster, Obstacles)

public:
    void HitObstacle(CharAvatar* charAvatar) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override { TryToHitObstacle(other); }
};
