#pragma once

#include "engine/anim/AnimationCurve.h"
#include "game/racers/SoulResurect.h"

#include <vector>

// The soul a racer arrives as at the start: it flies in from the left with a bob, and the racer takes
// shape when it lands. It is not pooled again.
class SoulFly : public SoulResurect {
    ENGINE_CLASS(SoulFly, SoulResurect)

public:
    std::vector<engine::AnimationCurve> flyCurves;
    engine::AnimationCurve curve;
    engine::Vector3 from;
    engine::Vector3 to;
    float rndShift = 0.0f;
    float td = 1.0f; // time scale of the flight
    bool forceSpeed = false;

    void Shoot(CharAvatar* avatar, engine::Vector3 fromPos, float duration) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    void Step(float dt) override;
};
