/*
 * Reads the ad ids from settings once, when the component is made, and drives one banner view from
 * creation to teardown. ShowBanner makes and loads the view, CloseBanner takes it down, and
 * whether banner_ is set is the whole banner state. The two video calls write a log line and do
 * nothing else.
 */
#include "game/ads/AdMobAdsProvider.h"

#include "engine/core/Reflect.h"
#include "engine/core/Settings.h"
#include "game/foundation/SmartLogger.h"

ENGINE_REGISTER(AdMobAdsProvider);

void AdMobAdsProvider::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("bannerPriority", &AdMobAdsProvider::bannerPriority)
        .Field("videoPriority", &AdMobAdsProvider::videoPriority)
        .Field("rewardedVideoPriority", &AdMobAdsProvider::rewardedVideoPriority)
        .Field("TopBannerPriority", &AdMobAdsProvider::TopBannerPriority);
}

AdMobAdsProvider::AdMobAdsProvider()
    : appId(engine::Settings::GetString("ads.admob.app_id")),
      bannerId(engine::Settings::GetString("ads.admob.banner_id")),
      interstitialId(engine::Settings::GetString("ads.admob.interstitial_id")),
      rewardVideoId(engine::Settings::GetString("ads.admob.rewarded_id")) {}

// The callback is unnamed and is not called, here or in ShowRewardedVideo, so no caller may wait
// for it.
void AdMobAdsProvider::ShowVideo(std::function<void()>) { SmartLogger::Log("AdMobAdsProvider: ShowVideo"); }

void AdMobAdsProvider::ShowRewardedVideo(std::function<void(bool)>) {
    SmartLogger::Log("AdMobAdsProvider: ShowRewardedVideo");
}

void AdMobAdsProvider::ShowBanner() {
    // IsBannerActive tests this pointer, so the banner counts as active before its ad has loaded.
    banner_ = std::make_unique<engine::admob::BannerView>(bannerId, engine::admob::AdSize::Banner,
                                                          engine::admob::AdPosition::Top);
    banner_->LoadAd(engine::admob::AdRequest{});
}

void AdMobAdsProvider::CloseBanner() {
    // Closing without a banner does nothing, so repeated calls are harmless.
    if (!banner_) return;
    banner_->Hide();
    banner_->Destroy();
    banner_.reset();
}
