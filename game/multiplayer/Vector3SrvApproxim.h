#pragma once

#include "game/multiplayer/VarSrvApproxim.h"

// Plays back a streamed position from three curves (x, y, z) of the newest 200 samples.
class Vector3SrvApproxim : public VarSrvApproxim<SyncData::SyncMovement> {
public:
    static constexpr int kMaxKeys = 200;

    using VarSrvApproxim::VarSrvApproxim;

    void AddToStack() override;
    void LerpPosition(float dt) override;
    float Distance(const SyncData::SyncMovement& from, const SyncData::SyncMovement& to) const override;

    // Moves from towards to by at most 0.5 without passing it.
    static engine::Vector3 LinearSmoth(engine::Vector3 from, engine::Vector3 to);

    // The component's, handed over after construction.
    engine::AnimationCurve* xCurve = nullptr;
    engine::AnimationCurve* yCurve = nullptr;
    engine::AnimationCurve* zCurve = nullptr;
};
