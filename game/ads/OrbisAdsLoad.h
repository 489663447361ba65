#pragma once

#include "engine/core/Task.h"
#include "engine/services/OrbisSdk.h"
#include "game/ads/AdvertisementID.h"

#include <map>
#include <memory>
#include <string>

// Loads the second ad network's placements and keeps a ready flag per kind. A failed load is tried again
// after a delay (the setting "ads.orbis.load_retry_seconds", 30 s of game time), never in the same frame.
class OrbisAdsLoad : public engine::orbis::ILoadListener, public std::enable_shared_from_this<OrbisAdsLoad> {
public:
    // An absent key counts as not ready.
    std::map<AdvertisementID, bool> IsAdvertisementReadyById;

    // "video", then "rewardedVideo", then "banner".
    void LoadAds();
    // `none` loads nothing.
    void LoadAd(AdvertisementID advertisementID);

    void OnAdLoaded(const std::string& placementId) override;
    void OnAdFailedToLoad(const std::string& placementId, engine::orbis::LoadError error,
                          const std::string& message) override;

    static std::string GetPlacementId(AdvertisementID id);
    // Exact names only; anything else is logged and counts as none.
    static AdvertisementID GetAdvertisementIDByPlacement(const std::string& placementId);
    static double RetryDelay();

private:
    engine::Task<> DelayedLoad(AdvertisementID id, double delay);
};
