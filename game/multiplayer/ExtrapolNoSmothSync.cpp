/*
 * Moves a remote racer's copy from streamed position samples. Recive turns the two newest samples
 * into a speed, a direction and a predicted point, and Move uses these each frame to step the copy
 * along x. Large errors are snapped away at receipt; small ones change the speed. For a while
 * after the run starts, Move blends from the racer's own movement into the synced one.
 */
#include "game/multiplayer/ExtrapolNoSmothSync.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/foundation/SmartLogger.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/CharMovement.h"

#include <cmath>

ENGINE_REGISTER(ExtrapolNoSmothSync);

void ExtrapolNoSmothSync::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("errorSpeedFactor", &ExtrapolNoSmothSync::errorSpeedFactor)
        .Field("errorFixSpeedFactor", &ExtrapolNoSmothSync::errorFixSpeedFactor)
        .Field("avatar", &ExtrapolNoSmothSync::avatar);
}

namespace {
// Gives a zero vector for a length near zero instead of dividing by it.
engine::Vector3 Normalized(engine::Vector3 v) {
    const float length = v.magnitude();
    return length > 0.00001f ? v / length : engine::Vector3{};
}
} // namespace

void ExtrapolNoSmothSync::Awake() {
    if (!avatar) avatar = GetComponent<CharAvatar>();
    charMovement = GetComponent<CharMovement>();
}

void ExtrapolNoSmothSync::Update() {
    const float frameTime = engine::Time::smoothDeltaTime();
    // The clock runs on the owner too, and also while sync is off, because StreamSample is handed
    // it in both cases.
    time += frameTime;
    if (!IsOwner() && isSyncEnable) Move(frameTime);
}

void ExtrapolNoSmothSync::OnPhotonSerializeView(engine::NetStream& stream, const engine::NetMessageInfo&) {
    engine::Vector3 pos;
    float sampleTime = 0.0f;
    if (StreamSample(stream, time, pos, sampleTime)) Recive(pos, sampleTime);
}

void ExtrapolNoSmothSync::Recive(engine::Vector3 pos, float sampleTime) {
    // The trim below runs while the size is at or above maxBufferSize, so a limit of 20 keeps 19
    // samples.
    syncPosBuffer.emplace_back(pos, sampleTime);
    while (static_cast<int>(syncPosBuffer.size()) >= maxBufferSize && !syncPosBuffer.empty()) syncPosBuffer.pop_front();
    debugPos = pos;
    if (syncPosBuffer.size() >= 3) {
        const SyncP& last = syncPosBuffer.back();
        const SyncP& prev = *std::prev(syncPosBuffer.end(), 2);
        dt = last.time - prev.time;
        dst = last.pos.x - prev.pos.x;
        e0 = last.pos;
        speed = dt > engine::Mathf::Epsilon ? std::fabs(dst / dt) : 0.0f;
        const engine::Vector3 direction = Normalized(last.pos - prev.pos);
        const float elapsed = time - prevReciveTime;
        // Example along x: samples at 10 and 11 with dt 0.1 give a speed of 10; with 0.1 seconds
        // since the last receipt, e1 lies at 12.
        e1 = last.pos + direction * (speed * elapsed);
        engine::Transform* t = transform();
        const engine::Vector3 copy = t->position();
        const float errX = std::fabs(last.pos.x - copy.x);
        if ((errX > maxErrorDst || std::fabs(last.pos.y - copy.y) > maxErrorDst) && isSyncEnable) {
            t->SetPosition(last.pos);
            nextDirect = e1 - last.pos;
        } else {
            nextDirect = e1 - copy;
            // The correction is the x error times dt. An error of 0.5 with dt 0.1 gives 0.05,
            // which is below the knee and becomes 0.5 after errorSpeedFactor 10. An error of 1
            // gives 0.1, which the knee raises to about 1.54 and the factor to 15.4, before the
            // clamp.
            float c = (last.pos.x - copy.x) * dt;
            if (c > kCorrectionKnee) c = c * (c * 10.0f / kCorrectionKnee);
            c = engine::Mathf::Clamp(c * errorSpeedFactor, -clampFixSpeed, clampFixSpeed);
            // speed has no sign, so the correction is flipped for a copy heading towards negative
            // x.
            speed += nextDirect.x > 0.0f ? c : -c;
        }
        nextDirect = Normalized(nextDirect);
    }
    prevReciveTime = time;
}

void ExtrapolNoSmothSync::Move(float frameTime) {
    engine::Transform* t = transform();
    const engine::Vector3 copy = t->position();
    CharAvatar* racer = avatar.get();
    const float nominal = racer ? racer->speed : 0.0f;
    float v = 0.0f;
    // When the measured speed is close to the racer's own, the copy runs at its own speed plus a
    // pull towards e0: 0.2 units behind adds 0.2 to the velocity.
    if (std::fabs(std::fabs(nominal) - speed) < errorFixSpeedFactor) {
        v = nominal + (e0.x - copy.x);
    } else {
        direct += (nextDirect - direct) * 0.75f;
        v = speed * direct.x;
    }
    float step = v * frameTime;
    if (racer && racer->isStartRun) {
        startSyncTime += frameTime;
        float own = 0.0f;
        if (CharMovement* movement = charMovement.get()) {
            movement->ApplyUpdateSpeed();
            own = movement->currentSpeed * frameTime;
        }
        // k grows from 0 to 1 over startSyncDelay. Halfway, an own step of 0.2 and a synced step
        // of 0.4 give 0.3. A delay of zero means full sync at once.
        const float k = engine::Mathf::Clamp01(startSyncDelay > 0.0f ? startSyncTime / startSyncDelay : 1.0f);
        step = own + (step - own) * k;
    }
    t->SetPosition({copy.x + step, isYSync ? e1.y : copy.y, copy.z});
}

void ExtrapolNoSmothSync::EnableSync() {
    isSyncEnable = true;
    if (IsOwner() || syncPosBuffer.empty()) return;
    const engine::Vector3 copy = transform()->position();
    // Rewrites the newest samples around the copy's present place, pointing to positive x, so the
    // old samples do not pull it away when sync starts.
    syncPosBuffer.back().pos = {copy.x - 0.01f, copy.y, copy.z};
    e0 = syncPosBuffer.back().pos;
    syncPosBuffer.emplace_back(copy, time);
    speed = 0.0f;
    direct = nextDirect = {1.0f, 0.0f, 0.0f};
}

// Corrects only the height; a lerp of 1 lands on e1.y.
void ExtrapolNoSmothSync::ForceSync(float lerp) {
    engine::Transform* t = transform();
    engine::Vector3 p = t->position();
    p.y += engine::Mathf::Clamp01(lerp) * (e1.y - p.y);
    t->SetPosition(p);
}
