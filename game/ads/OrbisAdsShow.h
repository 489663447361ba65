#pragma once

#include "engine/core/Task.h"
#include "engine/services/OrbisSdk.h"
#include "engine/services/SdkEvent.h"
#include "game/ads/AdvertisementID.h"

#include <functional>
#include <memory>
#include <string>

// Shows the second ad network's placements and waits for their end; only a "completed" rewarded video earns.
class OrbisAdsShow : public engine::orbis::IShowListener, public std::enable_shared_from_this<OrbisAdsShow> {
public:
    // Raised when any show has ended, completed or failed, with its kind.
    engine::SdkEvent<AdvertisementID> OnShowComplete;

    engine::Task<> ShowInterstitial(std::function<void()> onFinishAction);
    engine::Task<> ShowRewardedAd(std::function<void(bool)> onFinishAction);

    void OnAdShowFailure(const std::string& placementId, engine::orbis::ShowError error,
                         const std::string& message) override;
    void OnAdShowStart(const std::string& placementId) override;
    void OnAdShowClick(const std::string& placementId) override;
    void OnAdShowComplete(const std::string& placementId, engine::orbis::ShowCompletionState state) override;

private:
    bool _isInterstitialInProgress = false;
    bool _isRewardedAdInProgress = false;
    bool _rewardedAdResult = false;
};
