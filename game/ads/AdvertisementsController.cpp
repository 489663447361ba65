/*
 * Offers each ad request to a fixed list of services in order, until one of them takes it. The
 * three Show methods differ only in the call they hand to Request, which walks the list and awaits
 * each answer. Initialization can be reached by two routes and takes effect once. The count of
 * interstitials shown is kept apart, in the player preferences.
 */
#include "game/ads/AdvertisementsController.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ads/AdmobService.h"
#include "game/ads/OrbisAdsService.h"

ENGINE_REGISTER(AdvertisementsController);

void AdvertisementsController::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Method("DelayedInitialization", &AdvertisementsController::DelayedInitialization);
}

namespace {
// The order is the priority: AdmobService is asked first, OrbisAdsService only when it declines.
std::vector<std::shared_ptr<IAdService>> MakeServices() {
    return {std::make_shared<AdmobService>(std::make_shared<AdmobBanner>(), std::make_shared<AdmobInterstitial>(),
                                           std::make_shared<AdmobRewardedAd>()),
            std::make_shared<OrbisAdsService>(std::make_shared<OrbisAdsInitialization>(),
                                              std::make_shared<OrbisAdsLoad>(), std::make_shared<OrbisAdsShow>())};
}
} // namespace

AdvertisementsController::AdvertisementsController() : _adServices(MakeServices()) {}

void AdvertisementsController::Start() { StartCoroutine(DelayedInitialization()); }

engine::Coroutine AdvertisementsController::DelayedInitialization() {
    co_await engine::WaitForSeconds(1.0);
    InitializeServices();
}

// The second route to initialization, without the one-second delay that Start uses.
void AdvertisementsController::AfterInitInstance() { InitializeServices(); }

void AdvertisementsController::InitializeServices() {
    // Whichever route comes first does the work. The flag is set before the loop, so a call made
    // during it also returns here.
    if (_initialized) return;
    _initialized = true;
    for (const auto& service : _adServices) service->Initialize();
}

// ask is taken by value so that it lives in the coroutine while a service is awaited. what is a
// bare pointer and must outlive the request, as the string literals passed below do.
engine::Task<> AdvertisementsController::Request(const char* what, std::function<engine::Task<bool>(IAdService&)> ask) {
    // The request keeps the services alive until it ends, whatever happens to this component meanwhile.
    const std::vector<std::shared_ptr<IAdService>> services = _adServices;
    for (const auto& service : services) {
        try {
            // False moves on to the next service. If an interstitial is not ready in the first,
            // the second is asked; if both decline, the request ends without a word to the caller.
            if (co_await ask(*service)) co_return;
        } catch (const std::exception& e) {
            engine::Log::Exception(std::string("ad request ") + what + " ended by an error: " + e.what());
            // An error ends the whole request: the services after this one are not asked.
            co_return;
        }
    }
}

engine::Task<> AdvertisementsController::ShowBanner() {
    return Request("ShowBanner", [](IAdService& s) { return s.TryShowBanner(); });
}

void AdvertisementsController::HideBanner() {
    // No record is kept of which service showed the banner, so all are told to hide theirs.
    for (const auto& service : _adServices) service->HideBanner();
}

engine::Task<> AdvertisementsController::ShowInterstitial(std::function<void()> onFinishAction) {
    // The action is copied for each service asked, so the second still gets a whole one after the
    // first has moved its copy away.
    return Request("ShowInterstitial",
                   [onFinishAction](IAdService& s) { return s.TryShowInterstitial(onFinishAction); });
}

engine::Task<> AdvertisementsController::ShowRewardedAd(std::function<void(bool)> onFinishAction) {
    return Request("ShowRewardedAd", [onFinishAction](IAdService& s) { return s.TryShowRewardedAd(onFinishAction); });
}

int32_t AdvertisementsController::LifetimeInterstitialsShows() const {
    return engine::PlayerPrefs::GetInt(INTERSTITIAL_KEY, 0);
}

// ShowInterstitial does not count by itself; the caller has to do it. With nothing stored the
// count reads 0, so the first call stores 1.
void AdvertisementsController::IncrementLifetimeInterstitialsShows() {
    engine::PlayerPrefs::SetInt(INTERSTITIAL_KEY, LifetimeInterstitialsShows() + 1);
}
