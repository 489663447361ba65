/*
 * Ties the three helpers together: finished initialization starts the first loads, a ready flag
 * admits a show, and the end of a show reloads its placement. The event subscriptions work once,
 * because each handler begins by removing the service from the event.
 */
#include "game/ads/OrbisAdsService.h"

#include "engine/core/Settings.h"

OrbisAdsService::OrbisAdsService(std::shared_ptr<OrbisAdsInitialization> initialization,
                                 std::shared_ptr<OrbisAdsLoad> load, std::shared_ptr<OrbisAdsShow> show)
    : _orbisAdsInitialization(std::move(initialization)), _orbisAdsLoad(std::move(load)),
      _orbisAdsShow(std::move(show)) {}

OrbisAdsService::~OrbisAdsService() {
    // The handlers capture a bare this and the helpers are shared, so they may outlive the
    // service; its subscriptions must go first.
    _orbisAdsInitialization->InitializationComplete.UnsubscribeAll(this);
    _orbisAdsShow->OnShowComplete.UnsubscribeAll(this);
}

bool OrbisAdsService::EditorMode() { return engine::Settings::GetBool("ads.orbis.editor_mode", false); }

void OrbisAdsService::Initialize() {
    _orbisAdsInitialization->Initialize();
    _orbisAdsInitialization->InitializationComplete.Subscribe(this, [this] { LoadAds(); });
}

void OrbisAdsService::LoadAds() {
    _orbisAdsInitialization->InitializationComplete.Unsubscribe(this);
    _orbisAdsLoad->LoadAds();
}

bool OrbisAdsService::IsAdReady(AdvertisementID id) {
    if (EditorMode()) return true;
    auto it = _orbisAdsLoad->IsAdvertisementReadyById.find(id);
    if (it == _orbisAdsLoad->IsAdvertisementReadyById.end()) {
        _orbisAdsLoad->IsAdvertisementReadyById[id] = false;
        return false;
    }
    return it->second;
}

engine::Task<bool> OrbisAdsService::TryShowBanner() {
    auto self = shared_from_this();
    co_await engine::NextFrame();
    co_return false;
}

void OrbisAdsService::HideBanner() {}

void OrbisAdsService::LoadAd(AdvertisementID id) {
    // Each show subscribes anew; without this removal handlers would pile up and one ended show
    // would cause several loads.
    _orbisAdsShow->OnShowComplete.Unsubscribe(this);
    _orbisAdsLoad->LoadAd(id);
}

engine::Task<bool> OrbisAdsService::TryShowInterstitial(std::function<void()> onFinishAction) {
    auto self = shared_from_this();
    if (!IsInterstitialReady()) co_return false;
    // Subscribed before the show begins, so that an end reported from within Show is still heard.
    _orbisAdsShow->OnShowComplete.Subscribe(this, [this](AdvertisementID id) { LoadAd(id); });
    co_await _orbisAdsShow->ShowInterstitial(std::move(onFinishAction));
    co_return true;
}

engine::Task<bool> OrbisAdsService::TryShowRewardedAd(std::function<void(bool)> onFinishAction) {
    auto self = shared_from_this();
    if (!IsRewardedAdReady()) co_return false;
    _orbisAdsShow->OnShowComplete.Subscribe(this, [this](AdvertisementID id) { LoadAd(id); });
    co_await _orbisAdsShow->ShowRewardedAd(std::move(onFinishAction));
    // True also follows a failed show, since the wait ends either way and the finish action has
    // had its answer.
    co_return true;
}
