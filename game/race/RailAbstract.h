#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Vector2.h"
#include "game/race/EnvObject.h"

// A path over the road: a keyframe curve from an x offset (key time) to a y offset (key value) from the
// rail's position. Finish places, the camera's path, coin rows and lianas are rails.
class RailAbstract : public EnvObject {
    ENGINE_CLASS(RailAbstract, EnvObject)

public:
    engine::AnimationCurve animCurve;
    // Time of the curve's last key, taken when the rail is created.
    float duration = 0.0f;

    // Rails ignore the seed and always stay.
    void Spawn(int seed) override;
    // ---- added slots ----
    virtual float Duration() const { return duration; }
    // The world x of the rail's end.
    virtual float End() const;

    // y = rail y + curve(x - rail x); always true.
    bool GetRoadY(float x, float& y) const;
    // World x of the first key (callers use only x).
    engine::Vector2 GetRoadBegin() const;
    engine::Vector2 GetRoadEnd() const;
    engine::Vector2 GetSecondPoint() const;

    void Awake() override;
    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    engine::Vector2 PointAtKey(int index) const;
};
