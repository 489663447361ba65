/*
 * Reads world heights and key points off a curve placed at the rail's position, with the length
 * cached once in Awake.
 */
#include "game/race/RailAbstract.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

ENGINE_REGISTER(RailAbstract);

void RailAbstract::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("animCurve", &RailAbstract::animCurve);
}

void RailAbstract::Awake() {
    // An empty curve leaves duration as it was. Nothing here refreshes it later, so code that
    // changes the curve must set it again for End to follow.
    if (animCurve.length() > 0) duration = animCurve[animCurve.length() - 1].time;
}

void RailAbstract::Spawn(int) {}

float RailAbstract::End() const { return transform()->position().x + Duration(); }

bool RailAbstract::GetRoadY(float x, float& y) const {
    engine::Vector3 p = transform()->position();
    y = p.y + animCurve.Evaluate(x - p.x);
    return true;
}

// A curve without the key asked for fails here (the curve's index check), as authored data must have it.
engine::Vector2 RailAbstract::PointAtKey(int index) const {
    engine::Vector3 p = transform()->position();
    // A rail at (40, 2) with a key at time 5 and value 1 gives (45, 3).
    float t = animCurve[index].time;
    return {p.x + t, p.y + animCurve.Evaluate(t)};
}

engine::Vector2 RailAbstract::GetRoadBegin() const { return PointAtKey(0); }
engine::Vector2 RailAbstract::GetRoadEnd() const { return PointAtKey(animCurve.length() - 1); }
// Needs a curve of at least two keys.
engine::Vector2 RailAbstract::GetSecondPoint() const { return PointAtKey(1); }
