/*
 * Stores a streamed number as keys on a time curve and plays it back by reading that curve; yCurve
 * must be set before either step.
 */
#include "game/multiplayer/FloatSrvApproxim.h"

#include "engine/core/Mathf.h"

#include <cmath>

template class VarSrvApproxim<SyncData::SyncFloat>;

void FloatSrvApproxim::AddToStack() {
    const SyncData::SyncFloat sample = Sample();
    TakeStamp(yCurve, sample.time);
    InsertKey(yCurve, curveTime, sample.value, kMaxKeys);
}

void FloatSrvApproxim::LerpPosition(float dt) {
    VarSrvApproxim::LerpPosition(dt);
    // Read after the base step, at the curveCurrentTime it leaves.
    variable.value = Evaluate(yCurve, curveCurrentTime);
}

float FloatSrvApproxim::Distance(const SyncData::SyncFloat& from, const SyncData::SyncFloat& to) const {
    return std::fabs(from.value - to.value);
}

float FloatSrvApproxim::LinearSmoth(float from, float to) { return engine::Mathf::MoveTowards(from, to, 0.5f); }
