/*
 * Flies a soul from a start point to a moving racer, adding a height offset from a randomly picked
 * curve. Shoot sets up the flight and the base class's Update drives Step, which goes from MOVETO
 * to FADE on landing, calls the racer's ShowEndFromPortal, and 0.35 s later destroys the object.
 * If the racer goes away first, the soul destroys itself.
 */
#include "game/racers/SoulFly.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/racers/CharAvatar.h"

#include <cmath>

ENGINE_REGISTER(SoulFly);

void SoulFly::Reflect(engine::ClassBuilder<engine::Component>& b) { b.Field("flyCurves", &SoulFly::flyCurves); }

void SoulFly::Shoot(CharAvatar* avatar, engine::Vector3 fromPos, float duration) {
    const int n = static_cast<int>(flyCurves.size());
    curve = n > 0 ? flyCurves[static_cast<size_t>(engine::Random::Range(0, n))] : engine::AnimationCurve();
    target = avatar;
    from = fromPos;
    transform()->SetPosition(fromPos);
    SetEnabled(true);
    transform()->SetLocalScale({0.0f, 0.0f, 0.0f});
    endDuration = duration;
    to = avatar ? avatar->transform()->position() + shift : fromPos;
    rndShift = engine::Random::Range(0.0f, 2.0f);
    td = 1.0f;
    Refresh();
    // Set after Refresh, which puts the mode back to NONE; this Step has no branch that leaves
    // NONE, so the soul would not land.
    playMode = PlayMode::MOVETO;
    SetColor(avatar);
}

void SoulFly::Step(float dt) {
    // Closes a tenth of the gap to 5 per step: 1, 1.4, 1.76.
    if (forceSpeed) td += (5.0f - td) * 0.1f;
    CharAvatar* racer = target.get();
    if (!racer) {
        engine::Object::Destroy(gameObject());
        return;
    }
    to = racer->transform()->position() + shift;
    time += dt * td;
    MoveScaleTowards({1.0f, 1.0f, 1.0f}, 0.2f);
    const float c = engine::Mathf::Clamp01(time / endDuration);
    engine::Vector3 p = from + (to - from) * c;
    // The bob; a curve without length has none.
    const float length = curve.length() > 0 ? curve[curve.length() - 1].time : 0.0f;
    float e = length > 0.0f ? curve.Evaluate(std::fmod(rndShift + time / endDuration, length)) : 0.0f;
    // The offset dies out in the 0.1 s after landing: with endDuration 2, time 1.95 clamps to 1,
    // 2.05 gives 0.5 and 2.1 gives 0.
    if (time >= endDuration - 0.1f) e *= engine::Mathf::Clamp01((endDuration + 0.1f - time) / 0.1f);
    p.y += e;
    transform()->SetPosition(p);
    if (playMode == PlayMode::MOVETO && time >= endDuration) {
        racer->ShowEndFromPortal();
        playMode = PlayMode::FADE;
    }
    if (playMode == PlayMode::FADE) {
        MoveScaleTowards({0.0f, 0.0f, 0.0f}, 0.3f);
        if (time >= endDuration + 0.35f) {
            playMode = PlayMode::END;
            if (racer->soulResurect.get() == this) racer->soulResurect = nullptr;
            SetEnabled(false);
            engine::Object::Destroy(gameObject());
        }
    }
}
