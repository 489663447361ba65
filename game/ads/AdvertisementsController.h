#pragma once

#include "engine/core/Coroutine.h"
#include "engine/core/Task.h"
#include "game/ads/IAdService.h"
#include "game/foundation/Singleton.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The one way the game shows ads: banners, interstitials and rewarded videos, asked of the two ad networks in
// order (the first network first) until one takes the request. A caller learns the outcome only through its
// finish action, which the network that took the request calls once after the ad ended; when no network
// could show, it is never called. The returned tasks carry nothing for the caller, who lets them run on.
//
// It registers on the first access to Instance (not when its component is made), and initializes the
// networks once: 1 s of game time after its component starts, or at that first access when it is earlier.
class AdvertisementsController : public Singleton<AdvertisementsController> {
    ENGINE_CLASS(AdvertisementsController, Singleton<AdvertisementsController>)

public:
    static constexpr const char* INTERSTITIAL_KEY = "LifetimeInterstitials";

    AdvertisementsController();

    void AfterInitInstance() override;
    void Start() override;

    engine::Task<> ShowBanner();
    void HideBanner();
    engine::Task<> ShowInterstitial(std::function<void()> onFinishAction);
    engine::Task<> ShowRewardedAd(std::function<void(bool)> onFinishAction);

    int32_t LifetimeInterstitialsShows() const;
    void IncrementLifetimeInterstitialsShows();

    bool initialized() const { return _initialized; }
    const std::vector<std::shared_ptr<IAdService>>& services() const { return _adServices; }

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    bool initOnAwake() const override { return false; }

private:
    engine::Coroutine DelayedInitialization();
    void InitializeServices();
    // Asks the services in order; the first true ends the request. An error ends it at that service, logged.
    engine::Task<> Request(const char* what, std::function<engine::Task<bool>(IAdService&)> ask);

    const std::vector<std::shared_ptr<IAdService>> _adServices;
    bool _initialized = false;
};
