#pragma once

#include "game/ads/IAdService.h"
#include "game/ads/OrbisAdsInitialization.h"
#include "game/ads/OrbisAdsLoad.h"
#include "game/ads/OrbisAdsShow.h"

#include <memory>

// The second ad network behind the ad front: interstitials and rewarded videos by ready flag, one reload of the
// shown placement after each show; it never shows a banner.
class OrbisAdsService : public IAdService, public std::enable_shared_from_this<OrbisAdsService> {
public:
    OrbisAdsService(std::shared_ptr<OrbisAdsInitialization> initialization, std::shared_ptr<OrbisAdsLoad> load,
                    std::shared_ptr<OrbisAdsShow> show);
    ~OrbisAdsService() override;

    void Initialize() override;
    engine::Task<bool> TryShowBanner() override;
    void HideBanner() override;
    engine::Task<bool> TryShowInterstitial(std::function<void()> onFinishAction) override;
    engine::Task<bool> TryShowRewardedAd(std::function<void(bool)> onFinishAction) override;

    // The debug setting "ads.orbis.editor_mode" (off): every placement counts as ready, as in the editor.
    static bool EditorMode();

private:
    bool IsInterstitialReady() { return IsAdReady(AdvertisementID::video); }
    bool IsRewardedAdReady() { return IsAdReady(AdvertisementID::rewardedVideo); }
    bool IsAdReady(AdvertisementID advertisementID);
    void LoadAds();
    void LoadAd(AdvertisementID advertisementID);

    const std::shared_ptr<OrbisAdsInitialization> _orbisAdsInitialization;
    const std::shared_ptr<OrbisAdsLoad> _orbisAdsLoad;
    const std::shared_ptr<OrbisAdsShow> _orbisAdsShow;
};
