/*
 * Fills the provider contract with stored priorities and a real SDK start, while the loaded checks
 * answer false and the show methods do nothing. CommercialControllers therefore starts it and
 * afterwards passes over it to the next provider.
 */
#pragma once

#include "engine/core/Component.h"
#include "game/ads/IAdsProvider.h"

#include <string>

// The older layer's second-network provider: it starts the SDK and does nothing else.
class OrbisAdsProvider : public engine::Component, public IAdsProvider {
    ENGINE_CLASS(OrbisAdsProvider, engine::Component)

public:
    const std::string AppKey;
    // Read when Initialize is called, so a change after that does not reach the SDK by itself.
    bool testMode = false;
    std::string video = "video";
    std::string rewardedVideo = "rewardedVideo";
    // With equal priorities, CommercialControllers keeps the order of its list.
    int32_t bannerPriority = 0, videoPriority = 0, rewardedVideoPriority = 0;

    OrbisAdsProvider();
    bool IsInitialized() const override;
    int32_t BannerPriority() const override { return bannerPriority; }
    void SetBannerPriority(int32_t v) override { bannerPriority = v; }
    int32_t VideoPriority() const override { return videoPriority; }
    void SetVideoPriority(int32_t v) override { videoPriority = v; }
    int32_t RewardedVideoPriority() const override { return rewardedVideoPriority; }
    void SetRewardedVideoPriority(int32_t v) override { rewardedVideoPriority = v; }
    void Initialize() override;
    bool IsVideoLoaded() override { return false; }
    void ShowVideo(std::function<void()>) override {}
    bool IsRewardedVideoLoaded() override { return false; }
    // The callback is dropped uncalled, so a caller must check IsRewardedVideoLoaded first.
    void ShowRewardedVideo(std::function<void(bool)>) override {}
    bool IsBannerLoaded() override { return false; }
    bool IsBannerActive() override { return false; }
    void ShowBanner() override {}
    void CloseBanner() override {}

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
