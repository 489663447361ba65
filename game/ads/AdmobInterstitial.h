#pragma once

#include "engine/core/Task.h"
#include "engine/services/AdmobSdk.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The first ad network's interstitial: one ad held ahead, shown, and the next one loaded after each show. A
// failed load is tried again 30 s of game time later, without limit.
class AdmobInterstitial : public std::enable_shared_from_this<AdmobInterstitial> {
public:
    static constexpr int32_t AD_LOAD_DELAY_IN_SECONDS = 30;
    const std::string INTERSTITIAL_ID;

    AdmobInterstitial();
    // Destroys the held ad and asks for a new one.
    void Load();
    bool IsCanShow() const;
    // Shows the held ad and ends once it closed or failed, after calling the finish action.
    engine::Task<> Show(std::function<void()> onFinishAction);

private:
    void LoadCallback(std::shared_ptr<engine::admob::InterstitialAd> ad, std::optional<engine::admob::AdError> error);
    engine::Task<> DelayedLoad(int32_t delayInSeconds);
    void ShowAd();
    void OnFullScreenClosed();
    void OnFullScreenFailed(const engine::admob::AdError& error);
    void Unsubscribe();

    std::shared_ptr<engine::admob::InterstitialAd> _interstitialAd;
    bool _isInProgress = false;
};
