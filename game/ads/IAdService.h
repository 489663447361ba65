#pragma once

#include "engine/core/Task.h"

#include <functional>

// One ad network behind the ad front. A TryShow gives false when the network had nothing ready (nothing is
// shown and the finish action is not called); for full-screen ads it gives true only after the ad ended and
// the finish action (when given) was called once; for a banner, true once one is on screen.
class IAdService {
public:
    virtual ~IAdService() = default;
    virtual void Initialize() = 0;
    virtual engine::Task<bool> TryShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual engine::Task<bool> TryShowInterstitial(std::function<void()> onFinishAction) = 0;
    virtual engine::Task<bool> TryShowRewardedAd(std::function<void(bool)> onFinishAction) = 0;
};
