/*
 * Turns the SDK's show callbacks into tasks that can be awaited: a show sets the progress flag of
 * its kind, starts the placement and waits until a callback clears the flag. All shows of a kind
 * share that flag, so only one of each kind should run at a time.
 */
#include "game/ads/OrbisAdsShow.h"

#include "engine/core/Log.h"
#include "game/ads/OrbisAdsLoad.h"

#include <stdexcept>

namespace orbis = engine::orbis;

engine::Task<> OrbisAdsShow::ShowInterstitial(std::function<void()> onFinishAction) {
    auto self = shared_from_this();
    // Set before Show, because a callback arriving during that call would otherwise have its false
    // overwritten and the wait would not end.
    _isInterstitialInProgress = true;
    orbis::Advertisement::Show(OrbisAdsLoad::GetPlacementId(AdvertisementID::video), weak_from_this());
    co_await engine::WaitWhile([this] { return _isInterstitialInProgress; });
    if (onFinishAction) onFinishAction();
}

engine::Task<> OrbisAdsShow::ShowRewardedAd(std::function<void(bool)> onFinishAction) {
    auto self = shared_from_this();
    _isRewardedAdInProgress = true;
    orbis::Advertisement::Show(OrbisAdsLoad::GetPlacementId(AdvertisementID::rewardedVideo), weak_from_this());
    co_await engine::WaitWhile([this] { return _isRewardedAdInProgress; });
    // The result is copied and reset before the action runs, so a show started from inside the
    // action begins with false.
    const bool earned = _rewardedAdResult;
    _rewardedAdResult = false;
    if (onFinishAction) onFinishAction(earned);
}

void OrbisAdsShow::OnAdShowComplete(const std::string& placementId, orbis::ShowCompletionState state) {
    const AdvertisementID id = OrbisAdsLoad::GetAdvertisementIDByPlacement(placementId);
    if (id == AdvertisementID::rewardedVideo) {
        _rewardedAdResult = state == orbis::ShowCompletionState::COMPLETED;
        _isRewardedAdInProgress = false;
    } else if (id == AdvertisementID::video) {
        _isInterstitialInProgress = false;
    }
    // An unknown placement clears neither flag and is raised as none, for which
    // OrbisAdsLoad::LoadAd loads nothing.
    OnShowComplete.Raise(id);
}

void OrbisAdsShow::OnAdShowFailure(const std::string& placementId, orbis::ShowError error, const std::string& message) {
    const AdvertisementID id = OrbisAdsLoad::GetAdvertisementIDByPlacement(placementId);
    if (id == AdvertisementID::rewardedVideo) {
        _isRewardedAdInProgress = false;
        _rewardedAdResult = false;
    } else if (id == AdvertisementID::video) {
        _isInterstitialInProgress = false;
    }
    // A failure is logged but ends the wait like a completed show, so an interstitial's finish
    // action runs in both cases.
    engine::Log::Exception(std::runtime_error(std::string(engine::EnumToString(error)) + " with message " + message));
    OnShowComplete.Raise(id);
}

void OrbisAdsShow::OnAdShowStart(const std::string&) {}
void OrbisAdsShow::OnAdShowClick(const std::string&) {}
