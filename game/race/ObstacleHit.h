#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsListener.h"

class Obstacles;

// A child trigger of an obstacle (a spike row, a saw's blade): passes what touches it to its obstacle.
class ObstacleHit : public engine::Component, public engine::PhysicsListener {
    ENGINE_CLASS(ObstacleHit, engine::Component)

public:
    engine::Ref<Obstacles> obstacle;

    Obstacles* attachObstacle() const { return obstacle.get(); }
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
