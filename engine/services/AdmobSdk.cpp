/*
 * Presents banners, interstitials and rewarded ads as SDK-style objects and passes the work to
 * LocalAdNetwork. Results come back through callbacks that may outlive the ad, so each ad's
 * callbacks hold a weak pointer to its life_, which Destroy resets, and do nothing once it has
 * expired. Failures known at once go through the network's Post instead of being raised inside the
 * call.
 */
#include "engine/services/AdmobSdk.h"

#include "engine/services/LocalAdNetwork.h"

#include <utility>

namespace engine::admob {

namespace {
// These two switches are only stored and read back in this code.
bool pauseApp = false;
bool mainThread = false;
} // namespace

void Sdk::SetPauseAppDuringFullScreenAds(bool on) { pauseApp = on; }
void Sdk::SetRaiseEventsOnMainThread(bool on) { mainThread = on; }
bool Sdk::pauseAppDuringFullScreenAds() { return pauseApp; }
bool Sdk::raiseEventsOnMainThread() { return mainThread; }

void Sdk::Initialize(std::function<void(InitializationStatus)> done) {
    // Only success or failure reaches the caller; the network's message is dropped.
    LocalAdNetwork::Get().Initialize(kNetwork, [done = std::move(done)](bool ok, std::string) {
        if (done) done(InitializationStatus{ok});
    });
}

// ---- banner ----

BannerView::BannerView(std::string unitId, AdSize, AdPosition) : unitId_(std::move(unitId)) {}

BannerView::~BannerView() { Destroy(); }

void BannerView::LoadAd(const AdRequest&) {
    if (destroyed_) return;
    LocalAdNetwork& net = LocalAdNetwork::Get();
    std::weak_ptr<int> life = life_;
    if (unitId_.empty() || !net.IsInitialized(kNetwork)) {
        const std::string error = unitId_.empty() ? "Invalid ad unit id" : "The ad network is not initialized";
        net.Post(0.0, [this, life, error] {
            if (!life.expired()) LoadFailed.Raise(AdError{error});
        });
        return;
    }
    net.Load(kNetwork, AdKind::Banner, [this, life](bool filled, std::string error) {
        // The life check must come first: destroyed_ is read through `this`, which may be gone
        // once life has expired.
        if (life.expired() || destroyed_) return;
        // A failed reload also clears this, so Place takes down a banner that was showing. Place
        // runs before the events, so handlers find the strip already up to date.
        loaded_ = filled;
        Place();
        if (filled)
            Loaded.Raise();
        else
            LoadFailed.Raise(AdError{error});
    });
}

// Brings the strip in line with the three flags, where strip_ 0 means none is up. Repeated calls
// change nothing, and a banner hidden before its load finishes stays off until Show.
void BannerView::Place() {
    LocalAdNetwork& net = LocalAdNetwork::Get();
    const bool on = loaded_ && !hidden_ && !destroyed_;
    if (on && !strip_) strip_ = net.ShowBanner(kNetwork);
    if (!on && strip_) {
        net.HideBanner(strip_);
        strip_ = 0;
    }
}

void BannerView::Hide() {
    hidden_ = true;
    Place();
}

void BannerView::Show() {
    hidden_ = false;
    Place();
}

void BannerView::Destroy() {
    if (destroyed_) return;
    // Set before Place, which then sees the banner as off and removes the strip.
    destroyed_ = true;
    Place();
    life_.reset();
    Loaded.Clear();
    LoadFailed.Clear();
}

// ---- full-screen ads ----

FullScreenAd::~FullScreenAd() { Destroy(); }

void FullScreenAd::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // show_ is nonzero only while a show is under way, so an ad that was never shown or has ended
    // abandons nothing.
    if (show_) LocalAdNetwork::Get().Abandon(show_);
    life_.reset();
    FullScreenClosed.Clear();
    FullScreenFailed.Clear();
}

void FullScreenAd::ShowAs(bool rewarded, std::function<void(Reward)> onReward) {
    LocalAdNetwork& net = LocalAdNetwork::Get();
    std::weak_ptr<int> life = life_;
    if (!CanShowAd()) {
        const std::string error = destroyed_ ? "The ad was destroyed" : "The ad has already been shown";
        // A destroyed ad reports nothing, as Destroy has already cleared its listeners.
        if (!destroyed_)
            net.Post(0.0, [this, life, error] {
                if (!life.expired()) FullScreenFailed.Raise(AdError{error});
            });
        return;
    }
    // Neither callback resets this, so a show that fails still uses up the ad.
    shown_ = true;
    LocalAdNetwork::ShowCallbacks c;
    c.closed = [this, life](LocalAdNetwork::EndState) {
        if (life.expired()) return;
        // Cleared before the event, so a handler that destroys the ad does not abandon a show that
        // has ended.
        show_ = 0;
        FullScreenClosed.Raise();
    };
    c.failed = [this, life](std::string error) {
        if (life.expired()) return;
        show_ = 0;
        FullScreenFailed.Raise(AdError{std::move(error)});
    };
    // The reward is dropped if the ad is gone by then, so the caller must keep the ad alive until
    // the reward arrives, even when that is after the close.
    if (rewarded)
        c.rewarded = [life, onReward = std::move(onReward)] {
            if (!life.expired() && onReward) onReward(Reward{});
        };
    show_ = net.Show(kNetwork, rewarded ? AdKind::Rewarded : AdKind::Interstitial, std::move(c));
}

// The ad object is created only once the network reports a fill. The callback gets either an ad
// and no error, or null and an error.
template <class Ad, class Callback> void LoadFullScreen(const std::string& unitId, AdKind kind, Callback done) {
    LocalAdNetwork& net = LocalAdNetwork::Get();
    if (unitId.empty() || !net.IsInitialized(kNetwork)) {
        const std::string error = unitId.empty() ? "Invalid ad unit id" : "The ad network is not initialized";
        net.Post(0.0, [done = std::move(done), error] {
            if (done) done(nullptr, AdError{error});
        });
        // Leaving here is required: `done` has been moved into the posted closure and is no longer
        // usable below.
        return;
    }
    net.Load(kNetwork, kind, [done = std::move(done)](bool filled, std::string error) {
        if (!done) return;
        if (filled)
            done(std::make_shared<Ad>(), std::nullopt);
        else
            done(nullptr, AdError{std::move(error)});
    });
}

void InterstitialAd::Load(const std::string& unitId, const AdRequest&, LoadCallback done) {
    LoadFullScreen<InterstitialAd>(unitId, AdKind::Interstitial, std::move(done));
}

void InterstitialAd::Show() { ShowAs(false, nullptr); }

void RewardedAd::Load(const std::string& unitId, const AdRequest&, LoadCallback done) {
    LoadFullScreen<RewardedAd>(unitId, AdKind::Rewarded, std::move(done));
}

void RewardedAd::Show(std::function<void(Reward)> onReward) { ShowAs(true, std::move(onReward)); }

} // namespace engine::admob
