/*
 * Records streamed rotations as three angle curves and rebuilds a rotation from them at the
 * playback time. AddToStack unwraps each angle against its curve's last key before inserting it,
 * and LerpPosition evaluates the curves after the base class has done its step. The curve pointers
 * must be set before samples arrive.
 */
#include "game/multiplayer/RotationSrvApproxim.h"

#include "engine/core/Mathf.h"

#include <cmath>

template class VarSrvApproxim<SyncData::SyncAngle>;

void RotationSrvApproxim::AddToStack() {
    const SyncData::SyncAngle sample = Sample();
    TakeStamp(xCurve, sample.time);
    const engine::Vector3 euler = sample.angle.eulerAngles(); // each in [0, 360)
    // The three keys share one curveTime, so evaluating the curves at a single moment combines
    // angles of the same samples.
    InsertKey(xCurve, curveTime, NearLastKey(xCurve, euler.x), kMaxKeys);
    InsertKey(yCurve, curveTime, NearLastKey(yCurve, euler.y), kMaxKeys);
    InsertKey(zCurve, curveTime, NearLastKey(zCurve, euler.z), kMaxKeys);
}

void RotationSrvApproxim::LerpPosition(float dt) {
    VarSrvApproxim::LerpPosition(dt);
    variable.angle = engine::Quaternion::Euler(Evaluate(xCurve, curveCurrentTime), Evaluate(yCurve, curveCurrentTime),
                                               Evaluate(zCurve, curveCurrentTime));
}

float RotationSrvApproxim::Distance(const SyncData::SyncAngle& from, const SyncData::SyncAngle& to) const {
    // A quaternion and its negative are the same rotation, hence the absolute value. The cap at 1
    // keeps a rounding excess out of acos, which would return NaN.
    const float dot = engine::Mathf::Min(std::fabs(engine::Quaternion::Dot(from.angle, to.angle)), 1.0f);
    return dot > 0.999999f ? 0.0f : 2.0f * std::acos(dot) * engine::Mathf::Rad2Deg;
}

engine::Quaternion RotationSrvApproxim::LinearSmoth(engine::Quaternion from, engine::Quaternion to) {
    return engine::Quaternion::RotateTowards(from, to, 0.5f);
}

float RotationSrvApproxim::normalise(float value, float start, float end) {
    const float width = end - start;
    // Written as a negation so that a NaN width is caught too.
    if (!(width > 0.0f) || !std::isfinite(width)) return value;
    float wrapped = value - std::floor((value - start) / width) * width;
    // Rounding may land exactly on an end of the range.
    if (wrapped >= end) wrapped -= width;
    if (wrapped < start) wrapped += width;
    return wrapped;
}

float RotationSrvApproxim::NearLastKey(const engine::AnimationCurve* curve, float degrees) {
    if (!curve || curve->length() == 0) return degrees;
    const float last = curve->keys().back().value;
    // With a last key of 725 the range is [545, 905), so 10 becomes 730, two whole turns up.
    return normalise(degrees, last - 180.0f, last + 180.0f);
}
