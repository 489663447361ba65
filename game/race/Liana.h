#pragma once

#include "engine/physics/PhysicsListener.h"
#include "game/race/RailAbstract.h"

// A rail a racer hangs on and runs along. A running or jumping racer at or below the hanging height
// within the keys' span is pulled up to it; one above passes over.
class Liana : public RailAbstract, public engine::PhysicsListener {
    ENGINE_CLASS(Liana, RailAbstract)

public:
    // Times of the curve's first and last keys, taken on the liana's first frame.
    float railKeyStart = 0.0f;
    float railKeyEnd = 0.0f;

    void Start() override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
};
