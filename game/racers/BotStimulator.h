#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsListener.h"

class CharBot;

// One of a bot's trigger sensors: tells its bot what entered it (a fall zone, an obstacle, another racer,
// a platform or an ability pick-up), the first kind that fits.
class BotStimulator : public engine::Component, public engine::PhysicsListener {
    ENGINE_CLASS(BotStimulator, engine::Component)

public:
    engine::Ref<CharBot> charBot;

    void Awake() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
