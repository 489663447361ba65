#pragma once

#include "game/ads/AdmobBanner.h"
#include "game/ads/AdmobInterstitial.h"
#include "game/ads/AdmobRewardedAd.h"
#include "game/ads/IAdService.h"

#include <memory>

// The first ad network behind the ad front: a banner loaded per request, and an interstitial and a rewarded
// video each held ready ahead.
class AdmobService : public IAdService, public std::enable_shared_from_this<AdmobService> {
public:
    AdmobService(std::shared_ptr<AdmobBanner> banner, std::shared_ptr<AdmobInterstitial> interstitial,
                 std::shared_ptr<AdmobRewardedAd> rewardedAd);

    void Initialize() override;
    engine::Task<bool> TryShowBanner() override;
    void HideBanner() override;
    engine::Task<bool> TryShowInterstitial(std::function<void()> onFinishAction) override;
    engine::Task<bool> TryShowRewardedAd(std::function<void(bool)> onFinishAction) override;

private:
    const std::shared_ptr<AdmobBanner> _banner;
    const std::shared_ptr<AdmobInterstitial> _interstitial;
    const std::shared_ptr<AdmobRewardedAd> _rewardedAd;
};
