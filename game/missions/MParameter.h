#pragma once

#include "engine/core/Numbers.h"
#include "game/missions/MTask.h"

// One challenge event: its kind, the amount (or the absolute value of a "Set" kind) and the second value
// that must equal the task's second parameter. Floats are truncated toward zero.
struct MParameter {
    MTask::MParram mparram = MTask::MParram::collectAbility;
    int value = 0;
    int value2 = 0;

    MParameter() = default;
    MParameter(MTask::MParram kind, int v) : mparram(kind), value(v) {}
    MParameter(MTask::MParram kind, float v) : mparram(kind), value(engine::TruncToInt(v)) {}
    MParameter(MTask::MParram kind, float v, float v2)
        : mparram(kind), value(engine::TruncToInt(v)), value2(engine::TruncToInt(v2)) {}
};
