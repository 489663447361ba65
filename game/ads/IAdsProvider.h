/*
 * Lets a caller choose among ad networks without knowing them: it compares a priority for the kind
 * of ad, checks that the provider is initialized and has that kind loaded, and then asks it to
 * show.
 */
#pragma once

#include <cstdint>
#include <functional>

// The older ad layer's provider contract; nothing in the game fills or calls that layer.
class IAdsProvider {
public:
    virtual ~IAdsProvider() = default;
    virtual bool IsInitialized() const = 0;
    // CommercialControllers asks the provider with the higher value first.
    virtual int32_t BannerPriority() const = 0;
    virtual void SetBannerPriority(int32_t v) = 0;
    virtual int32_t VideoPriority() const = 0;
    virtual void SetVideoPriority(int32_t v) = 0;
    virtual int32_t RewardedVideoPriority() const = 0;
    virtual void SetRewardedVideoPriority(int32_t v) = 0;
    virtual void Initialize() = 0;
    virtual bool IsVideoLoaded() = 0;
    virtual void ShowVideo(std::function<void()> callback) = 0;
    virtual bool IsRewardedVideoLoaded() = 0;
    virtual void ShowRewardedVideo(std::function<void(bool)> callback) = 0;
    virtual bool IsBannerLoaded() = 0;
    virtual bool IsBannerActive() = 0;
    virtual void ShowBanner() = 0;
    virtual void CloseBanner() = 0;
};
