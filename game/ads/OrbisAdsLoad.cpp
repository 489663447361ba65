/*
 * Asks the SDK for placements by the names of the AdvertisementID values and maps its answers back
 * through the same names. A successful answer sets the ready flag; a failed one clears it and
 * starts a delayed task that ends in LoadAd again, so retries go on without a limit while loads
 * keep failing.
 */
#include "game/ads/OrbisAdsLoad.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#include <cmath>
#include <stdexcept>

using engine::Log;

// The enum names double as the network's placement ids, so changing a name changes which placement
// is asked for.
std::string OrbisAdsLoad::GetPlacementId(AdvertisementID id) { return std::string(engine::EnumToString(id)); }

AdvertisementID OrbisAdsLoad::GetAdvertisementIDByPlacement(const std::string& placementId) {
    if (auto id = engine::EnumFromString<AdvertisementID>(placementId)) return *id;
    Log::Exception(std::invalid_argument("Cannot parse string '" + placementId + "' to AdvertisementID enum."));
    return AdvertisementID::none;
}

double OrbisAdsLoad::RetryDelay() {
    const double d = engine::Settings::GetDouble("ads.orbis.load_retry_seconds", 30.0);
    // The finite check is needed because NaN passes both comparisons. 0 and 3600 are accepted; -1
    // or 3601 falls back to 30.
    if (!std::isfinite(d) || d < 0.0 || d > 3600.0) {
        Log::Error("ads.orbis.load_retry_seconds must be 0 to 3600 seconds; using 30");
        return 30.0;
    }
    return d;
}

void OrbisAdsLoad::LoadAds() {
    LoadAd(AdvertisementID::video);
    LoadAd(AdvertisementID::rewardedVideo);
    LoadAd(AdvertisementID::banner);
}

void OrbisAdsLoad::LoadAd(AdvertisementID id) {
    if (id == AdvertisementID::none) return;
    try {
        // An exception thrown here is logged and schedules no retry by itself; only
        // OnAdFailedToLoad does that.
        engine::orbis::Advertisement::Load(GetPlacementId(id), weak_from_this());
    } catch (const std::exception& e) {
        const char* what = id == AdvertisementID::video           ? "Failed to load interstitial - "
                           : id == AdvertisementID::rewardedVideo ? "Failed to load rewarded video - "
                                                                  : "Failed to load banner - ";
        Log::Exception(std::runtime_error(what + std::string(e.what())));
    }
}

void OrbisAdsLoad::OnAdLoaded(const std::string& placementId) {
    const AdvertisementID id = GetAdvertisementIDByPlacement(placementId);
    if (id != AdvertisementID::none) IsAdvertisementReadyById[id] = true;
}

void OrbisAdsLoad::OnAdFailedToLoad(const std::string& placementId, engine::orbis::LoadError, const std::string&) {
    const AdvertisementID id = GetAdvertisementIDByPlacement(placementId);
    if (id == AdvertisementID::none) return;
    IsAdvertisementReadyById[id] = false;
    // A failed banner placement loads the interstitial once more, as it always has.
    DelayedLoad(id == AdvertisementID::banner ? AdvertisementID::video : id, RetryDelay());
}

engine::Task<> OrbisAdsLoad::DelayedLoad(AdvertisementID id, double delay) {
    // Held by the coroutine, so the loader stays alive through the wait even if its other owners
    // let go.
    auto self = shared_from_this();
    if (delay > 0.0)
        co_await engine::WaitForSeconds(delay);
    else
        co_await engine::NextFrame();
    LoadAd(id);
}
