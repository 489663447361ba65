/*
 * Moves a remote copy along x at the speed measured between the two newest samples. Recive works
 * out that speed, the heading and a speed fix for the copy's error; Move applies them once per
 * physics step, easing the fix in after a pause. Samples are taken in while sync is off as well,
 * so EnableSync can start from the newest one.
 */
#include "game/multiplayer/ExtrapolateSync.h"

#include "engine/core/Mathf.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/foundation/SmartLogger.h"

#include <cmath>

ENGINE_REGISTER(ExtrapolateSync);

void ExtrapolateSync::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("extrapolateFactor", &ExtrapolateSync::extrapolateFactor)
        .Field("useLocalTime", &ExtrapolateSync::useLocalTime);
}

void ExtrapolateSync::FixedUpdate() {
    const float step = engine::Time::fixedDeltaTime();
    time += step;
    if (!IsOwner() && isSyncEnable) Move(step);
}

void ExtrapolateSync::OnPhotonSerializeView(engine::NetStream& stream, const engine::NetMessageInfo&) {
    engine::Vector3 pos;
    float sampleTime = 0.0f;
    if (StreamSample(stream, time, pos, sampleTime)) Recive(pos, sampleTime);
}

void ExtrapolateSync::Recive(engine::Vector3 pos, float sampleTime) {
    syncPosBuffer.emplace_back(pos, sampleTime);
    while (static_cast<int>(syncPosBuffer.size()) >= maxBufferSize && !syncPosBuffer.empty()) syncPosBuffer.pop_front();
    debugPos = pos;
    // Speed, heading and fix stay as they are until three samples are held, though only the newest
    // two are used.
    if (syncPosBuffer.size() >= 3) {
        const SyncP& last = syncPosBuffer.back();
        const SyncP& prev = *std::prev(syncPosBuffer.end(), 2);
        dt = last.time - prev.time;
        dst = std::fabs(last.pos.x - prev.pos.x);
        speed = dt > engine::Mathf::Epsilon ? dst / dt : 0.0f;
        engine::Vector3 offset;
        if (useLocalTime) {
            const engine::Vector3 step = last.pos - prev.pos;
            const float length = step.magnitude();
            const engine::Vector3 direction = length > 0.00001f ? step / length : engine::Vector3{};
            offset = direction * (speed * (time - prevReciveTime));
        } else {
            // Predicts a fixed share of the last sample step: from 10 to 11 with a factor of 0.9
            // gives 11.9.
            offset = (last.pos - prev.pos) * extrapolateFactor;
        }
        e1 = last.pos + offset;
        // Holds the fix back for half a sample interval: with dt 0.1, Move aims at no fix for 0.05
        // seconds.
        fixTimer = dt * 0.5f;
        engine::Transform* t = transform();
        const engine::Vector3 copy = t->position();
        if ((std::fabs(last.pos.x - copy.x) > maxErrorDst || std::fabs(last.pos.y - copy.y) > maxErrorDst) &&
            isSyncEnable) {
            t->SetPosition(last.pos);
            // The snap has removed the error, so an old fix would only push the copy off again.
            fixSpeed = nextFixSpeed = 0.0f;
            nextDirect = e1 - last.pos;
        } else {
            // Two samples with one stamp and no gap would make 0/0: no fix then.
            float fix = (last.pos.x - copy.x) / dt;
            if (std::isnan(fix)) fix = 0.0f;
            // Being 0.5 behind with dt 0.1 asks for 5 units per second. A real gap with dt 0 gives
            // an infinite fix, which the clamp limits.
            nextFixSpeed = engine::Mathf::Clamp(fix, -clampFixSpeed, clampFixSpeed);
            nextDirect = e1 - copy;
            // Move multiplies the fix by the heading's sign, so it is flipped here for a copy
            // going towards negative x.
            if (nextDirect.x < 0.0f) nextFixSpeed = -nextFixSpeed;
        }
    }
    prevReciveTime = time;
}

void ExtrapolateSync::Move(float stepTime) {
    fixTimer -= stepTime;
    const float target = fixTimer >= 0.0f ? 0.0f : nextFixSpeed;
    // Closes a fifth of the difference per step: towards 5 from 0 it goes 1, 1.8, 2.44.
    fixSpeed += (target - fixSpeed) * 0.2f;
    direct += (nextDirect - direct) * 0.75f;
    engine::Transform* t = transform();
    engine::Vector3 p = t->position();
    // Only the sign of direct.x counts, and zero counts as positive. Height is not touched here;
    // it changes only with a snap or EnableSync.
    p.x += (direct.x >= 0.0f ? 1.0f : -1.0f) * (speed + fixSpeed) * stepTime;
    t->SetPosition(p);
}

void ExtrapolateSync::EnableSync() {
    isSyncEnable = true;
    if (IsOwner() || syncPosBuffer.empty()) return;
    transform()->SetPosition(syncPosBuffer.back().pos);
}
