/*
 * Turns the SDK's load events into one awaited answer. Show starts a load and waits while
 * _loadInProgress is set; OnLoaded, OnFailedToLoad or Destroy clears it, and _adLoaded then holds
 * the result. The view is made on the first load and kept until Destroy.
 */
#include "game/ads/AdmobBanner.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

using engine::Log;
namespace admob = engine::admob;

AdmobBanner::AdmobBanner() : BANNER_ID(engine::Settings::GetString("ads.admob.banner_id")) {}

engine::Task<bool> AdmobBanner::Show() {
    // Keeps the banner alive while the coroutine is suspended, since the wait below reads its
    // fields through a bare this.
    auto self = shared_from_this();
    _adLoaded = false;
    Load();
    co_await engine::WaitWhile([this] { return _loadInProgress; });
    co_return _adLoaded;
}

void AdmobBanner::Load() {
    _loadInProgress = true;
    // A second Show without a Destroy between them loads into the same view.
    if (!_bannerView) Create();
    _bannerView->LoadAd(admob::AdRequest{});
    _bannerView->Loaded.Subscribe(this, [this] { OnLoaded(); });
    _bannerView->LoadFailed.Subscribe(this, [this](const admob::AdError& e) { OnFailedToLoad(e); });
}

void AdmobBanner::Create() {
    _bannerView = std::make_unique<admob::BannerView>(BANNER_ID, admob::AdSize::Banner, admob::AdPosition::Top);
}

void AdmobBanner::Unsubscribe() {
    if (!_bannerView) return;
    _bannerView->Loaded.Unsubscribe(this);
    _bannerView->LoadFailed.Unsubscribe(this);
}

void AdmobBanner::OnLoaded() {
    // Load subscribes again each time, so both handlers are dropped at whichever outcome comes
    // first.
    Unsubscribe();
    _loadInProgress = false;
    _adLoaded = true;
}

void AdmobBanner::OnFailedToLoad(const admob::AdError& error) {
    Unsubscribe();
    Log::Info("Failed to load banner due to: " + error.GetMessage());
    _loadInProgress = false;
    _adLoaded = false;
}

void AdmobBanner::Destroy() {
    if (!_bannerView) return;
    // Must come before the reset: without a view, Unsubscribe returns early.
    Unsubscribe();
    _bannerView->Hide();
    _bannerView->Destroy();
    _bannerView.reset();
    // A request still waiting would hear nothing more: it ends here, without a banner.
    if (_loadInProgress) {
        _loadInProgress = false;
        _adLoaded = false;
    }
}
