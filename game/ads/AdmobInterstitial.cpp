/*
 * Keeps one interstitial in stock and runs its cycle of load, show and reload. Load empties the
 * slot and LoadCallback fills it, or starts a delayed retry. Show waits on _isInProgress, which
 * the closed and failed handlers clear before they load the next ad. IsCanShow must be true before
 * Show is called.
 */
#include "game/ads/AdmobInterstitial.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

using engine::Log;
namespace admob = engine::admob;

AdmobInterstitial::AdmobInterstitial() : INTERSTITIAL_ID(engine::Settings::GetString("ads.admob.interstitial_id")) {}

void AdmobInterstitial::Load() {
    // From here until the callback delivers an ad the slot is empty, so IsCanShow gives false.
    if (_interstitialAd) {
        _interstitialAd->Destroy();
        _interstitialAd.reset();
    }
    // The pending load holds only a weak pointer: it does not keep this object alive, and a result
    // that comes after its end is dropped.
    std::weak_ptr<AdmobInterstitial> weak = weak_from_this();
    admob::InterstitialAd::Load(INTERSTITIAL_ID, admob::AdRequest{},
                                [weak](std::shared_ptr<admob::InterstitialAd> ad, std::optional<admob::AdError> e) {
                                    if (auto self = weak.lock()) self->LoadCallback(std::move(ad), std::move(e));
                                });
}

void AdmobInterstitial::LoadCallback(std::shared_ptr<admob::InterstitialAd> ad, std::optional<admob::AdError> error) {
    if (!ad || error) {
        Log::Error("interstitial ad failed to load an ad with error : " +
                   (error ? error->GetMessage() : std::string()));
        // Not awaited: the callback returns while the retry waits.
        DelayedLoad(AD_LOAD_DELAY_IN_SECONDS);
        return;
    }
    // Loads can overlap, for example a waiting retry and a direct Load. The ad that arrives last
    // stays and the one before it is destroyed.
    if (_interstitialAd) _interstitialAd->Destroy();
    _interstitialAd = std::move(ad);
}

engine::Task<> AdmobInterstitial::DelayedLoad(int32_t delayInSeconds) {
    auto self = shared_from_this();
    co_await engine::WaitForSeconds(delayInSeconds);
    Load();
}

bool AdmobInterstitial::IsCanShow() const { return _interstitialAd && _interstitialAd->CanShowAd(); }

// Uses the held ad without a null check; AdmobService asks IsCanShow first.
engine::Task<> AdmobInterstitial::Show(std::function<void()> onFinishAction) {
    auto self = shared_from_this();
    ShowAd();
    _interstitialAd->FullScreenClosed.Subscribe(this, [this] { OnFullScreenClosed(); });
    _interstitialAd->FullScreenFailed.Subscribe(this, [this](const admob::AdError& e) { OnFullScreenFailed(e); });
    co_await engine::WaitWhile([this] { return _isInProgress; });
    // Also runs after an ad that failed to open, so the call is no proof that the ad was seen.
    if (onFinishAction) onFinishAction();
}

void AdmobInterstitial::ShowAd() {
    _isInProgress = true;
    _interstitialAd->Show();
}

void AdmobInterstitial::Unsubscribe() {
    if (!_interstitialAd) return;
    _interstitialAd->FullScreenClosed.Unsubscribe(this);
    _interstitialAd->FullScreenFailed.Unsubscribe(this);
}

void AdmobInterstitial::OnFullScreenClosed() {
    _isInProgress = false;
    // Has to precede Load, which destroys and clears the ad these handlers hang on.
    Unsubscribe();
    Load();
}

void AdmobInterstitial::OnFullScreenFailed(const admob::AdError& error) {
    Log::Error("Interstitial ad failed to open full screen content with error : " + error.GetMessage());
    _isInProgress = false;
    Unsubscribe();
    Load();
}
