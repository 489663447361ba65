#pragma once

#include "game/multiplayer/VarSrvApproxim.h"

// Plays back one streamed number (a height) from a curve of the newest 20 samples.
class FloatSrvApproxim : public VarSrvApproxim<SyncData::SyncFloat> {
public:
    static constexpr int kMaxKeys = 20;

    using VarSrvApproxim::VarSrvApproxim;

    void AddToStack() override;
    void LerpPosition(float dt) override;
    float Distance(const SyncData::SyncFloat& from, const SyncData::SyncFloat& to) const override;

    // Moves from towards to by at most 0.5 without passing it.
    static float LinearSmoth(float from, float to);

    engine::AnimationCurve* yCurve = nullptr; // the component's, handed over after construction
};
