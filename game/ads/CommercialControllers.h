#pragma once

#include "game/ads/IAdsProvider.h"
#include "game/foundation/Singleton.h"

#include <functional>
#include <vector>

// The older ad front over a list of providers, picked by priority per kind of ad. Nothing fills the list
// or calls it; every ad of the game goes through AdvertisementsController.
class CommercialControllers : public Singleton<CommercialControllers> {
    ENGINE_CLASS(CommercialControllers, Singleton<CommercialControllers>)

public:
    std::vector<IAdsProvider*> providers;

    void AfterInitInstance() override {}
    void Initialize() {}
    void ShowRewardedVideoAdvertisement(std::function<void(bool)> iVideoWatchedCallback);
    void ShowBannerAdvertisement(bool iDisplayAtTop);
    void HideBannerAdvertisement();
    void ShowInterstitialOrSkippableAdvertisement() { ShowInterstitialAdvertisement(); }
    void ShowInterstitialAdvertisement();
    bool isRewardedVideoAdvertisementLoaded();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void ShowSkippableVideoAdvertisement() { ShowInterstitialAdvertisement(); }
    // Providers by that priority, highest first; ones not yet initialized are initialized and passed over.
    std::vector<IAdsProvider*> Ready(int32_t (IAdsProvider::*priority)() const);
};
