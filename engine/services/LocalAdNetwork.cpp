/*
 * Simulates an ad network by queueing its answers and running them from FrameBegin in a later
 * frame. Load and Initialize settle their outcome from the network's script at once and only
 * report it later, whereas Show queues the opening itself. One full-screen ad can be up at a time,
 * held in show_, where id 0 means none; banner strips are counted in a map and share one screen.
 * FrameBegin also drives the countdown, rewards and scripted closing of the ad on screen.
 */
#include "engine/services/LocalAdNetwork.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/AdScreen.h"

#include <algorithm>
#include <utility>

namespace engine {

LocalAdNetwork& LocalAdNetwork::Get() {
    static LocalAdNetwork network;
    return network;
}

LocalAdNetwork::LocalAdNetwork() { World::Get().AddSystem(this); }

// Settings are read once per network, so changes made through the returned reference last until
// Reset. Adding other networks does not invalidate the reference, since map entries stay in place.
AdNetworkScript& LocalAdNetwork::Script(const std::string& network) {
    auto it = scripts_.find(network);
    if (it == scripts_.end()) it = scripts_.emplace(network, AdNetworkScript::FromSettings(network)).first;
    return it->second;
}

// Restoring the seed makes the fill draws repeat from one test to the next. nextId_ is
// deliberately absent: it keeps counting, so an id from before the reset cannot match a later show
// or banner.
void LocalAdNetwork::Reset() {
    reports_.clear();
    DropScreens();
    show_ = {};
    banners_.clear();
    scripts_.clear();
    counters_.clear();
    initialized_.clear();
    random_.InitState(20240611);
    creative_ = 0;
    lastFrame_ = Time::frameCount();
}

void LocalAdNetwork::DropScreens() {
    if (screen_) Object::Destroy(screen_->gameObject());
    if (bannerScreen_) Object::Destroy(bannerScreen_->gameObject());
    screen_ = nullptr;
    bannerScreen_ = nullptr;
}

// The frame number is stored along with the due time, so even a report without delay waits for a
// later frame. Negative delays count as 0.
void LocalAdNetwork::Post(double delay, std::function<void()> report) {
    reports_.push_back({Time::frameCount(), Time::realtimeAsDouble() + std::max(0.0, delay), std::move(report)});
}

void LocalAdNetwork::Initialize(const std::string& network, std::function<void(bool, std::string)> done) {
    ++counters_[network].initializations;
    const AdNetworkScript& s = Script(network);
    const bool ok = !s.initFails;
    // The initialized flag is set inside the report, so IsInitialized stays false until the delay
    // has passed.
    Post(s.initDelay, [this, network, ok, done = std::move(done)] {
        if (ok) initialized_[network] = true;
        if (done) done(ok, ok ? std::string() : std::string("the ad network could not be reached"));
    });
}

bool LocalAdNetwork::IsInitialized(const std::string& network) const {
    auto it = initialized_.find(network);
    return it != initialized_.end() && it->second;
}

void LocalAdNetwork::Load(const std::string& network, AdKind, std::function<void(bool, std::string)> done) {
    ++counters_[network].loads;
    const AdNetworkScript& s = Script(network);
    std::string error;
    if (s.loadFails)
        error = "Network error: no connection to the ad server";
    else if (s.fill <= 0.0f || (s.fill < 1.0f && !random_.Chance(s.fill)))
        error = "No fill: no ad to show right now";
    if (error.empty()) ++counters_[network].fills;
    Post(s.loadDelay, [error, done = std::move(done)] {
        if (done) done(error.empty(), error);
    });
}

int LocalAdNetwork::Show(const std::string& network, AdKind kind, ShowCallbacks callbacks, bool testMode) {
    ++counters_[network].shows;
    const AdNetworkScript& s = Script(network);
    Showing show;
    show.id = nextId_++;
    show.network = network;
    show.kind = kind;
    show.length = s.adLength;
    show.callbacks = std::move(callbacks);
    const int id = show.id;
    const bool fails = s.showOutcome == AdNetworkScript::ShowOutcome::FailToOpen;
    // Whether another ad is up is checked when the report runs, not when Show is called. If two
    // shows are requested in one frame, the first opens and the second then fails because of it.
    Post(0.0, [this, show = std::move(show), fails, testMode]() mutable {
        std::string error;
        if (fails)
            error = "The video player could not start the ad";
        else if (IsShowing())
            error = "Another ad is on screen";
        if (!error.empty()) {
            if (show.callbacks.failed) show.callbacks.failed(error);
            return;
        }
        Open(std::move(show), testMode);
    });
    return id;
}

void LocalAdNetwork::Open(Showing show, bool testMode) {
    show.started = Time::realtimeAsDouble();
    // The show is stored before its started callback runs, so that callback already sees IsShowing
    // as true. Its clock starts here and not at the request.
    show_ = std::move(show);
    if (!screen_) screen_ = AdScreen::BuildFullScreen();
    if (screen_) screen_->ShowAd(show_.kind == AdKind::Rewarded, creative_++, testMode, show_.length);
    if (show_.callbacks.started) show_.callbacks.started();
}

double LocalAdNetwork::ShowSecondsLeft() const {
    if (!IsShowing()) return 0.0;
    // An ad of 5 seconds opened 2 seconds ago has 3 left; once the length has passed the result
    // stays at 0.
    return std::max(0.0, show_.length - (Time::realtimeAsDouble() - show_.started));
}

void LocalAdNetwork::PressClose() {
    if (IsShowing()) Close();
}

void LocalAdNetwork::Abandon(int showId) {
    // An id from an earlier show matches nothing, so a late call cannot take down another ad.
    // Unlike Close, this posts neither a reward nor an end report.
    if (show_.id != showId) return;
    show_ = {};
    if (screen_) screen_->Hide();
}

void LocalAdNetwork::Close() {
    Showing ended = std::move(show_);
    // Moving out leaves the old id in show_, since an int is merely copied; without this
    // assignment IsShowing would remain true.
    show_ = {};
    if (screen_) screen_->Hide();
    const AdNetworkScript& s = Script(ended.network);
    // A 5-second ad closed after 4 seconds counts as skipped, after 5 as completed. An Unknown
    // outcome in the script replaces the reported state but does not affect the reward, which
    // depends on the time watched.
    const bool watched = Time::realtimeAsDouble() - ended.started >= ended.length;
    EndState state = watched ? EndState::Completed : EndState::Skipped;
    if (s.showOutcome == AdNetworkScript::ShowOutcome::Unknown) state = EndState::Unknown;
    // The reward is queued ahead of the close report, so with a delay of 0 it arrives first, while
    // a positive delay can bring it after the close. rewardSent prevents a second reward when
    // FrameBegin has already posted one.
    if (ended.kind == AdKind::Rewarded && watched && !ended.rewardSent && ended.callbacks.rewarded)
        Post(std::max(0.0, s.rewardAfterClose), ended.callbacks.rewarded);
    Post(0.0, [closed = ended.callbacks.closed, state] {
        if (closed) closed(state);
    });
}

int LocalAdNetwork::ShowBanner(const std::string& network) {
    ++counters_[network].banners;
    const int id = nextId_++;
    banners_[id] = network;
    RefreshBanners();
    return id;
}

void LocalAdNetwork::HideBanner(int bannerId) {
    // An unknown id, or one already hidden, removes nothing and leaves the screen alone.
    if (banners_.erase(bannerId)) RefreshBanners();
}

bool LocalAdNetwork::IsBannerShown() const { return !banners_.empty(); }

// All strips share one banner screen, which is hidden only when the last strip is gone; with two
// strips up, hiding one changes nothing on screen.
void LocalAdNetwork::RefreshBanners() {
    if (banners_.empty()) {
        if (bannerScreen_) bannerScreen_->Hide();
        return;
    }
    if (!bannerScreen_) bannerScreen_ = AdScreen::BuildBanner();
    if (bannerScreen_) bannerScreen_->ShowBanner();
}

LocalAdNetwork::Counters LocalAdNetwork::counters(const std::string& network) const {
    auto it = counters_.find(network);
    return it == counters_.end() ? Counters{} : it->second;
}

void LocalAdNetwork::FrameBegin() {
    const int64_t frame = Time::frameCount();
    // A frame number that has not advanced is the sign of a cleared world. Scripts, counters and
    // initialization flags survive here, unlike in Reset.
    if (frame <= lastFrame_) {
        // The world was cleared: its reports and screens went with it.
        reports_.clear();
        show_ = {};
        banners_.clear();
        screen_ = nullptr;
        bannerScreen_ = nullptr;
    }
    lastFrame_ = frame;
    const double now = Time::realtimeAsDouble();

    if (IsShowing()) {
        const double elapsed = now - show_.started;
        const AdNetworkScript& s = Script(show_.network);
        // A negative rewardAfterClose means that the reward comes while the ad is still up, once
        // its full length has passed. The flag is set before posting, so later frames and Close do
        // not repeat it.
        if (show_.kind == AdKind::Rewarded && !show_.rewardSent && elapsed >= show_.length &&
            s.rewardAfterClose < 0.0) {
            show_.rewardSent = true;
            Post(0.0, show_.callbacks.rewarded);
        }
        if (screen_) screen_->SetSecondsLeft(ShowSecondsLeft(), show_.length);
        // A negative viewerCloseAfter leaves closing to PressClose or Abandon. Close empties
        // show_, so it has to come last in this block.
        if (s.viewerCloseAfter >= 0.0 && elapsed >= s.viewerCloseAfter) Close();
    }

    // Reports posted before this frame and due now, in the order they were posted.
    std::deque<Report> later;
    // Due reports are moved into a local queue before any of them runs, because a report may call
    // Post or Reset and change reports_. Whatever it posts carries the current frame number and
    // waits for a later frame.
    std::deque<Report> due;
    for (Report& r : reports_) (r.frame < frame && r.due <= now ? due : later).push_back(std::move(r));
    reports_ = std::move(later);
    for (Report& r : due)
        if (r.run) World::Guard("ad network report", nullptr, r.run);
}

} // namespace engine
