#pragma once

#include "engine/core/Task.h"
#include "engine/services/AdmobSdk.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The first ad network's rewarded video: one ad held ahead; after the close it waits 1 s of game time for a
// reward the SDK reports late, then hands the outcome to the finish action and loads the next ad.
class AdmobRewardedAd : public std::enable_shared_from_this<AdmobRewardedAd> {
public:
    static constexpr int32_t AD_LOAD_DELAY_IN_SECONDS = 30;
    const std::string REWARDED_AD_ID;

    AdmobRewardedAd();
    void Load();
    bool IsCanShow() const;
    engine::Task<> Show(std::function<void(bool)> onFinishAction);

private:
    void LoadCallback(std::shared_ptr<engine::admob::RewardedAd> ad, std::optional<engine::admob::AdError> error);
    engine::Task<> DelayedLoad(int32_t delayInSeconds);
    engine::Task<> WaitForRewardCallback();
    void ShowAd();
    void OnReward(int show);
    void OnFullScreenClosed();
    void OnFullScreenFailed(const engine::admob::AdError& error);
    void Unsubscribe();

    std::shared_ptr<engine::admob::RewardedAd> _rewardedAd;
    bool _rewardRegistered = false;
    bool _isInProgress = false;
    int _show = 0; // the current show: a reward of an earlier one does not count for it
};
