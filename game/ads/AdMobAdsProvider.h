/*
 * Answers the older provider interface almost entirely from plain fields and constants. The
 * priorities are stored for whoever ranks the providers and have no effect on this class's own
 * calls. Only the banner has real state: ShowBanner fills banner_, CloseBanner empties it, and
 * IsBannerActive reports which of the two came last.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/services/AdmobSdk.h"
#include "game/ads/IAdsProvider.h"

#include <memory>
#include <string>

// The older layer's first-network provider: it only ever shows a banner at the top.
class AdMobAdsProvider : public engine::Component, public IAdsProvider {
    ENGINE_CLASS(AdMobAdsProvider, engine::Component)

public:
    std::string appId, bannerId, interstitialId, rewardVideoId; // settings
    // All start at 0; Reflect exposes them by name.
    int32_t bannerPriority = 0, videoPriority = 0, rewardedVideoPriority = 0, TopBannerPriority = 0;

    AdMobAdsProvider();
    bool IsInitialized() const override { return initialized_; }
    int32_t BannerPriority() const override { return bannerPriority; }
    void SetBannerPriority(int32_t v) override { bannerPriority = v; }
    int32_t VideoPriority() const override { return videoPriority; }
    void SetVideoPriority(int32_t v) override { videoPriority = v; }
    int32_t RewardedVideoPriority() const override { return rewardedVideoPriority; }
    void SetRewardedVideoPriority(int32_t v) override { rewardedVideoPriority = v; }
    // Only sets the flag that IsInitialized gives; ShowBanner does not look at it.
    void Initialize() override { initialized_ = true; }
    // Constantly false, as no video is ever loaded here.
    bool IsVideoLoaded() override { return false; }
    void ShowVideo(std::function<void()> callback) override;
    bool IsRewardedVideoLoaded() override { return false; }
    void ShowRewardedVideo(std::function<void(bool)> callback) override;
    // Constantly true, because ShowBanner does its own loading when asked.
    bool IsBannerLoaded() override { return true; }
    bool IsBannerActive() override { return static_cast<bool>(banner_); }
    void ShowBanner() override;
    void CloseBanner() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    std::unique_ptr<engine::admob::BannerView> banner_;
    bool initialized_ = false;
};
