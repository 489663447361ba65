/*
 * Puts the banner, interstitial and rewarded ad behind one service interface. Initialize starts
 * the SDK and, once that is ready, the first interstitial and rewarded loads; after that those two
 * restock themselves. Each TryShow call gives false when it has no ad to offer, which lets the
 * caller turn to another service.
 */
#include "game/ads/AdmobService.h"

#include "engine/core/Log.h"

using engine::Log;
namespace admob = engine::admob;

AdmobService::AdmobService(std::shared_ptr<AdmobBanner> banner, std::shared_ptr<AdmobInterstitial> interstitial,
                           std::shared_ptr<AdmobRewardedAd> rewardedAd)
    : _banner(std::move(banner)), _interstitial(std::move(interstitial)), _rewardedAd(std::move(rewardedAd)) {}

void AdmobService::Initialize() {
    admob::Sdk::SetPauseAppDuringFullScreenAds(true);
    // The ad classes change plain flags in their event handlers and read them in coroutines
    // without locks, so the events have to come on the main thread.
    admob::Sdk::SetRaiseEventsOnMainThread(true);
    // Weak pointers, so a late initialization does not keep the ads alive or touch ones already
    // gone.
    std::weak_ptr<AdmobInterstitial> interstitial = _interstitial;
    std::weak_ptr<AdmobRewardedAd> rewarded = _rewardedAd;
    // No banner is loaded ahead; each request loads its own.
    admob::Sdk::Initialize([interstitial, rewarded](admob::InitializationStatus) {
        if (auto i = interstitial.lock()) i->Load();
        if (auto r = rewarded.lock()) r->Load();
    });
}

engine::Task<bool> AdmobService::TryShowBanner() {
    auto self = shared_from_this();
    co_return co_await _banner->Show();
}

void AdmobService::HideBanner() { _banner->Destroy(); }

engine::Task<bool> AdmobService::TryShowInterstitial(std::function<void()> onFinishAction) {
    auto self = shared_from_this();
    // On this path the finish action is not called; the false result is the only answer.
    if (!_interstitial->IsCanShow()) {
        Log::Error("Interstitial ad is not ready yet.");
        co_return false;
    }
    co_await _interstitial->Show(std::move(onFinishAction));
    // True means the show ran to its end, which includes an ad that failed to open.
    co_return true;
}

engine::Task<bool> AdmobService::TryShowRewardedAd(std::function<void(bool)> onFinishAction) {
    auto self = shared_from_this();
    if (!_rewardedAd->IsCanShow()) {
        Log::Error("RewardedAd ad is not ready yet.");
        co_return false;
    }
    co_await _rewardedAd->Show(std::move(onFinishAction));
    co_return true;
}
