/*
 * Keys each received position into three curves, one per axis, and reads them back at a common
 * playback time.
 */
#include "game/multiplayer/Vector3SrvApproxim.h"

template class VarSrvApproxim<SyncData::SyncMovement>;

void Vector3SrvApproxim::AddToStack() {
    const SyncData::SyncMovement sample = Sample();
    // Must come before the keys: it tests whether xCurve is still empty, and it sets curveTime,
    // the time that all three keys share.
    TakeStamp(xCurve, sample.time);
    InsertKey(xCurve, curveTime, sample.pos.x, kMaxKeys);
    InsertKey(yCurve, curveTime, sample.pos.y, kMaxKeys);
    InsertKey(zCurve, curveTime, sample.pos.z, kMaxKeys);
}

void Vector3SrvApproxim::LerpPosition(float dt) {
    VarSrvApproxim::LerpPosition(dt);
    variable.pos = {Evaluate(xCurve, curveCurrentTime), Evaluate(yCurve, curveCurrentTime),
                    Evaluate(zCurve, curveCurrentTime)};
}

float Vector3SrvApproxim::Distance(const SyncData::SyncMovement& from, const SyncData::SyncMovement& to) const {
    return engine::Vector3::Distance(from.pos, to.pos);
}

engine::Vector3 Vector3SrvApproxim::LinearSmoth(engine::Vector3 from, engine::Vector3 to) {
    return engine::Vector3::MoveTowards(from, to, 0.5f);
}
