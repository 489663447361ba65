#pragma once

#include "game/multiplayer/VarSrvApproxim.h"

// Plays back a streamed rotation from three curves of Euler angles in degrees (x, y, z), the newest 200
// samples. Each angle is keyed within half a turn of the one before it, so a turn across 0° keeps going
// the short way (359° then 1° is keyed as 361°).
class RotationSrvApproxim : public VarSrvApproxim<SyncData::SyncAngle> {
public:
    static constexpr int kMaxKeys = 200;

    using VarSrvApproxim::VarSrvApproxim;

    void AddToStack() override;
    void LerpPosition(float dt) override;
    // The angle between the rotations in degrees.
    float Distance(const SyncData::SyncAngle& from, const SyncData::SyncAngle& to) const override;

    // Turns from towards to by at most 0.5° without passing it.
    static engine::Quaternion LinearSmoth(engine::Quaternion from, engine::Quaternion to);
    // value wrapped into [start, end); a range that is empty (or not a number) leaves it as it is.
    static float normalise(float value, float start, float end);

    // The component's, handed over after construction.
    engine::AnimationCurve* xCurve = nullptr;
    engine::AnimationCurve* yCurve = nullptr;
    engine::AnimationCurve* zCurve = nullptr;

private:
    // The angle moved by whole turns to within half a turn of the curve's newest key.
    static float NearLastKey(const engine::AnimationCurve* curve, float degrees);
};
