/*
 * Picks one provider for each ad request: candidates are sorted by the priority for that kind of
 * ad, and the first that is initialized and has an ad loaded shows it. Providers found
 * uninitialized are started on the way and can serve only a later request. A rewarded request that
 * finds no ad still answers its callback with false, while banner and interstitial requests end
 * silently.
 */
#include "game/ads/CommercialControllers.h"

#include "engine/core/Reflect.h"

#include <algorithm>

ENGINE_REGISTER(CommercialControllers);

void CommercialControllers::Reflect(engine::ClassBuilder<engine::Component>&) {}

std::vector<IAdsProvider*> CommercialControllers::Ready(int32_t (IAdsProvider::*priority)() const) {
    std::vector<IAdsProvider*> sorted;
    for (IAdsProvider* p : providers)
        if (p) sorted.push_back(p);
    // The sort is stable, so equal priorities keep their list order: 1, 5, 5 gives the second, the
    // third, then the first.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [priority](IAdsProvider* a, IAdsProvider* b) { return (a->*priority)() > (b->*priority)(); });
    std::vector<IAdsProvider*> ready;
    for (IAdsProvider* p : sorted) {
        if (!p->IsInitialized())
            p->Initialize();
        else
            ready.push_back(p);
    }
    return ready;
}

void CommercialControllers::ShowRewardedVideoAdvertisement(std::function<void(bool)> callback) {
    // Ready goes through the whole list before the loaded check, so uninitialized providers are
    // started even when the first candidate can show.
    for (IAdsProvider* p : Ready(&IAdsProvider::RewardedVideoPriority))
        if (p->IsRewardedVideoLoaded()) {
            p->ShowRewardedVideo(callback);
            return;
        }
    if (callback) callback(false);
}

void CommercialControllers::ShowBannerAdvertisement(bool) {
    for (IAdsProvider* p : Ready(&IAdsProvider::BannerPriority))
        if (p->IsBannerLoaded()) {
            p->ShowBanner();
            return;
        }
}

void CommercialControllers::HideBannerAdvertisement() {
    for (IAdsProvider* p : providers)
        if (p) p->CloseBanner();
}

void CommercialControllers::ShowInterstitialAdvertisement() {
    for (IAdsProvider* p : Ready(&IAdsProvider::VideoPriority))
        if (p->IsVideoLoaded()) {
            p->ShowVideo([] {});
            return;
        }
}

bool CommercialControllers::isRewardedVideoAdvertisementLoaded() {
    // Priority does not matter for a yes or no, so the list is walked unsorted; the walk stops at
    // the first loaded video and leaves later providers unstarted.
    for (IAdsProvider* p : providers) {
        if (!p) continue;
        if (!p->IsInitialized())
            p->Initialize();
        else if (p->IsRewardedVideoLoaded())
            return true;
    }
    return false;
}
