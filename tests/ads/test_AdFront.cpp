// The ad front over both ad networks, driven by the local ad network's scripts.
#include "AdsFixture.h"

#include "engine/core/GameObject.h"
#include "game/ads/AdvertisementsController.h"
#include "game/ads/OrbisAdsLoad.h"
#include "game/ads/OrbisAdsService.h"

#include <optional>

using engine::AdNetworkScript;
using engine::LocalAdNetwork;
using engine::Log;

namespace {

// Adds a started front and a recorder for reward callbacks. Scripts that affect the first loads
// (fill, loadFails) have to be set before Front(), because those loads run inside it.
class AdFront : public AdsFixture {
protected:
    // The front made by its first access, with both networks' first loads done.
    AdvertisementsController* Front() {
        AdvertisementsController* front = AdvertisementsController::Instance();
        // 90 frames. A test that needs the state before the networks are ready calls Instance()
        // itself and skips this wait.
        Seconds(1.5);
        return front;
    }
    struct Outcome {
        int calls = 0;
        // Empty until the callback runs, which tells "never answered" apart from "answered false".
        std::optional<bool> earned;
        int64_t frame = 0;
    };
    // The callback keeps a reference to the Outcome, so that object must outlive the request.
    // Calls are counted rather than flagged, so a second answer for the same request shows up as
    // 2.
    static std::function<void(bool)> Record(Outcome& o) {
        return [&o](bool earned) {
            ++o.calls;
            o.earned = earned;
            o.frame = engine::Time::frameCount();
        };
    }
};

// A rewarded request, the viewer and the network acting as each row says.
struct RewardedRow {
    const char* name;
    bool firstHasAd;         // the first network holds a rewarded ad
    double viewerCloseAfter; // the ads last 5 s
    double rewardAfterClose; // below 0: as the countdown ends
    AdNetworkScript::ShowOutcome show;
    // The argument the caller's callback is expected to receive.
    bool earned;
};

TEST_F(AdFront, RewardedOutcomesReachTheCallerOnceFromTheNetworkThatTookTheRequest) {
    // With ads of 5 s, closing at 6.0 counts as watched and closing at 2.0 does not. The two
    // late-reward rows lie on either side of the front's wait of about a second after the close: a
    // reward after 0.5 s is still passed on, one after 1.5 s comes too late and the answer is
    // false.
    const RewardedRow rows[] = {
        {"first: watched", true, 6.0, -1.0, AdNetworkScript::ShowOutcome::Viewer, true},
        {"first: closed early", true, 2.0, -1.0, AdNetworkScript::ShowOutcome::Viewer, false},
        {"first: reward 0.5 s after the close", true, 6.0, 0.5, AdNetworkScript::ShowOutcome::Viewer, true},
        {"first: reward 1.5 s after the close", true, 6.0, 1.5, AdNetworkScript::ShowOutcome::Viewer, false},
        {"first: fails to open", true, 6.0, -1.0, AdNetworkScript::ShowOutcome::FailToOpen, false},
        {"second: completed", false, 6.0, -1.0, AdNetworkScript::ShowOutcome::Viewer, true},
        {"second: skipped", false, 2.0, -1.0, AdNetworkScript::ShowOutcome::Viewer, false},
        {"second: unknown end", false, 6.0, -1.0, AdNetworkScript::ShowOutcome::Unknown, false},
        {"second: fails to open", false, 6.0, -1.0, AdNetworkScript::ShowOutcome::FailToOpen, false},
    };
    for (const RewardedRow& row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        const char* taker = row.firstHasAd ? "admob" : "orbis";
        // Without fill the first network has nothing to show, so the request moves on to the
        // second. The "not ready" line checked below is the trace of that step.
        if (!row.firstHasAd) Script("admob").fill = 0.0f;
        Script(taker).viewerCloseAfter = row.viewerCloseAfter;
        Script(taker).rewardAfterClose = row.rewardAfterClose;
        Script(taker).showOutcome = row.show;
        AdvertisementsController* front = Front();
        // Read after Front(), so the first loads are already in the figure and the difference is
        // what the show itself caused.
        const int loadsBefore = Count(taker).loads;

        Outcome o;
        engine::Task<> request = front->ShowRewardedAd(Record(o));
        // 600 frames outlast the slowest row, whose close at 6 s is followed by a reward at 7.5 s,
        // so a second or late callback would also be counted.
        Seconds(10.0);
        EXPECT_EQ(o.calls, 1);
        // Compared as an optional, so a callback that never ran cannot pass for an expected false.
        EXPECT_EQ(o.earned, std::optional<bool>(row.earned));
        EXPECT_TRUE(request.IsDone());
        EXPECT_EQ(Count("admob").shows, row.firstHasAd ? 1 : 0);
        EXPECT_EQ(Count("orbis").shows, row.firstHasAd ? 0 : 1) << "a failed show still counts as taken";
        EXPECT_EQ(Count(taker).loads, loadsBefore + 1) << "exactly one new load after the show";
        EXPECT_EQ(Logged("RewardedAd ad is not ready yet."), row.firstHasAd ? 0 : 1);
        if (row.show == AdNetworkScript::ShowOutcome::FailToOpen && !row.firstHasAd) {
            EXPECT_EQ(Logged("VIDEO_PLAYER_ERROR with message ", Log::Level::Exception), 1);
        }
        EXPECT_FALSE(LocalAdNetwork::Get().IsShowing());
    }
}

TEST_F(AdFront, TheFirstNetworkAnswersAboutASecondAfterTheCloseJustAfterItAskedForTheNextAd) {
    Script("admob").viewerCloseAfter = 6.0;
    AdvertisementsController* front = Front();
    Outcome o;
    // The returned task is dropped, and the request still runs to its end: the callback is
    // expected further down.
    front->ShowRewardedAd(Record(o));
    // 366 frames, just past the close at 6 s. closedAt is therefore the first look after the close
    // and may be a few frames later than the close itself.
    Seconds(6.1);
    ASSERT_FALSE(LocalAdNetwork::Get().IsShowing()) << "closed by the viewer";
    const int64_t closedAt = engine::Time::frameCount();
    // Taken after the close and before the answer, so the one extra load expected at the end must
    // have been asked for in between.
    const int loads = Count("admob").loads;
    // 54 frames on, still short of the earliest answer accepted below (58 frames after closedAt).
    // The next 0.3 s brings the total to 72, past the latest one (64).
    Seconds(0.9);
    EXPECT_EQ(o.calls, 0) << "waiting for a late reward";
    Seconds(0.3);
    ASSERT_EQ(o.calls, 1);
    EXPECT_EQ(o.earned, std::optional<bool>(true));
    EXPECT_NEAR(static_cast<double>(o.frame - closedAt), 61.0, 3.0);
    EXPECT_EQ(Count("admob").loads, loads + 1);
}

// Neither callback tells the caller that nothing could be shown; the finished task is the sign of
// it. Code that waits for the callback alone would wait for ever in this case.
TEST_F(AdFront, WithNothingReadyTheRequestEndsWithinTheCallAndNothingIsCalledBack) {
    Script("admob").fill = 0.0f;
    Script("orbis").fill = 0.0f;
    AdvertisementsController* front = Front();
    Outcome o;
    int interstitials = 0;
    engine::Task<> rewarded = front->ShowRewardedAd(Record(o));
    engine::Task<> interstitial = front->ShowInterstitial([&] { ++interstitials; });
    // Checked before another frame is run, which is what shows that the request ended within the
    // call.
    EXPECT_TRUE(rewarded.IsDone());
    EXPECT_TRUE(interstitial.IsDone());
    // Leaves time for a stray callback, yet stays well below the retry delay of about 30 s, so the
    // load error is still logged once.
    Seconds(8.0);
    EXPECT_EQ(o.calls, 0);
    EXPECT_EQ(interstitials, 0);
    EXPECT_EQ(Logged("Interstitial ad is not ready yet."), 1);
    EXPECT_EQ(Logged("RewardedAd ad is not ready yet."), 1);
    EXPECT_EQ(Logged("interstitial ad failed to load an ad with error : No fill"), 1);
    EXPECT_EQ(Count("admob").shows + Count("orbis").shows, 0);
}

TEST_F(AdFront, TheFirstNetworkIsAskedFirstAndAnInterstitialWithoutFinishActionJustShows) {
    Script("admob").viewerCloseAfter = 3.0;
    AdvertisementsController* front = Front();
    // A null finish action is allowed: the ad is shown and the request ends without calling
    // anything.
    engine::Task<> request = front->ShowInterstitial(nullptr);
    Frames(2);
    EXPECT_TRUE(LocalAdNetwork::Get().IsShowing());
    Seconds(3.5);
    EXPECT_TRUE(request.IsDone());
    EXPECT_EQ(Count("admob").shows, 1);
    EXPECT_EQ(Count("orbis").shows, 0);

    // A failed interstitial show counts as taken: its finish action runs and the second network is not asked.
    Seconds(1.0);
    // Changed after a further second, so that the first network has its next interstitial by now.
    // With none ready, the request would go to the second network and miss the failure being
    // tested.
    Script("admob").showOutcome = AdNetworkScript::ShowOutcome::FailToOpen;
    int finished = 0;
    front->ShowInterstitial([&] { ++finished; });
    Frames(3);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Count("orbis").shows, 0);
    EXPECT_EQ(Logged("Interstitial ad failed to open full screen content with error : "), 1);
}

TEST_F(AdFront, TheNetworksAreInitializedOnceWhicheverPathComesFirst) {
    // First access before the component's own second: initialized at once, and not again a second later.
    AdvertisementsController* front = AdvertisementsController::Instance();
    EXPECT_TRUE(front->initialized());
    // Runs past the component's own start at one second, where a second initialization would show
    // up in the counts.
    Seconds(3.0);
    EXPECT_EQ(Count("admob").initializations, 1);
    EXPECT_EQ(Count("orbis").initializations, 1);

    // A front placed in the scene registers only when first reached; it initializes 1 s after it starts.
    Reset();
    auto* placed = engine::GameObject::Create("Ads")->AddComponent<AdvertisementsController>();
    EXPECT_FALSE(AdvertisementsController::IsExist()) << "not registered by being made";
    // 54 frames, just short of the one-second start; the 0.3 s that follow bring it to 72, just
    // past it.
    Seconds(0.9);
    EXPECT_FALSE(placed->initialized());
    Seconds(0.3);
    EXPECT_TRUE(placed->initialized());
    // The first access adopts the placed component instead of making another front. The counts
    // below show that it does not initialize the networks again either.
    EXPECT_EQ(AdvertisementsController::Instance(), placed);
    Seconds(2.0);
    EXPECT_EQ(Count("admob").initializations, 1);
    EXPECT_EQ(Count("orbis").initializations, 1);
}

TEST_F(AdFront, FailedLoadsAreRetriedOnGameTimeAndStandStillAtTimeScaleZero) {
    // Set before Front(), so that the very first loads fail and the retry timers start within its
    // 1.5 s.
    Script("admob").loadFails = true;
    Script("orbis").loadFails = true;
    Front();
    EXPECT_EQ(Count("admob").loads, 2) << "the interstitial and the rewarded video, no banner ahead";
    EXPECT_EQ(Count("orbis").loads, 3);
    EXPECT_EQ(Logged("Rewarded ad failed to load an ad with error : Network error"), 1);
    engine::Time::SetTimeScale(0.0f);
    // Twice the retry delay in frames, but game time stands still, so no retry may come.
    Seconds(60.0);
    EXPECT_EQ(Count("admob").loads, 2);
    EXPECT_EQ(Count("orbis").loads, 3) << "the second network's retry waits on game time too";
    engine::Time::SetTimeScale(1.0f);
    // Game time is now at most 29.5 s past the start, too early for a retry after about 30 s. Two
    // more seconds make 31.5 s and bring the first round, and another 31 s bring the second.
    Seconds(28.0);
    EXPECT_EQ(Count("admob").loads, 2);
    Seconds(2.0);
    EXPECT_EQ(Count("admob").loads, 4);
    EXPECT_EQ(Count("orbis").loads, 6) << "video, rewardedVideo, and video again for the failed banner";
    Seconds(31.0);
    EXPECT_EQ(Count("admob").loads, 6) << "without limit";
}

TEST_F(AdFront, ABannerFallsThroughToTheSecondNetworkWhichDeclinesAFrameLater) {
    Script("admob").fill = 0.0f;
    AdvertisementsController* front = Front();
    engine::Task<> request = front->ShowBanner();
    // The first network answers after a while and the second a frame after it is asked, so unlike
    // a rewarded request with nothing ready, this one is still open when the call returns.
    EXPECT_FALSE(request.IsDone());
    Seconds(0.6);
    EXPECT_TRUE(request.IsDone());
    EXPECT_FALSE(LocalAdNetwork::Get().IsBannerShown());
    EXPECT_EQ(Logged("Failed to load banner due to: No fill", Log::Level::Info), 1);

    // A banner that loads shows at the top until hidden; hiding with none up does nothing.
    Reset();
    // Fetched again because Reset started a new world; the earlier pointer belongs to the old one.
    // The reset also gave the first network its fill back.
    front = Front();
    front->HideBanner();
    engine::Task<> first = front->ShowBanner();
    engine::Task<> second = front->ShowBanner(); // the same view loads again; both end with its outcome
    Seconds(0.6);
    EXPECT_TRUE(first.IsDone());
    EXPECT_TRUE(second.IsDone());
    EXPECT_TRUE(LocalAdNetwork::Get().IsBannerShown());
    front->HideBanner();
    EXPECT_FALSE(LocalAdNetwork::Get().IsBannerShown()) << "gone at once";

    // A banner request still loading when the banner is hidden ends there.
    engine::Task<> cut = front->ShowBanner();
    Frames(1);
    front->HideBanner();
    Frames(2); // the second network declines a frame after it is asked
    EXPECT_TRUE(cut.IsDone());
    // Longer than the 0.6 s in which a banner came up above, so a load that outlived the hiding
    // would have shown its banner by now.
    Seconds(1.0);
    EXPECT_FALSE(LocalAdNetwork::Get().IsBannerShown());
}

// An exception thrown by the caller's own callback must not leave the request open or escape into
// the frame loop. The network had already taken the request, so the second one is not asked.
TEST_F(AdFront, AnErrorInsideAServiceEndsItsRequestAndIsLogged) {
    Script("admob").viewerCloseAfter = 6.0;
    AdvertisementsController* front = Front();
    engine::Task<> request = front->ShowRewardedAd([](bool) { throw std::runtime_error("callback broke"); });
    // Covers the close at 6 s and the wait of about a second before the callback is run.
    Seconds(8.0);
    EXPECT_TRUE(request.IsDone());
    EXPECT_EQ(Logged("ad request ShowRewardedAd ended by an error: callback broke", Log::Level::Exception), 1);
    EXPECT_EQ(Count("orbis").shows, 0);
}

TEST_F(AdFront, TheSecondNetworkKeepsItsFlagsByExactPlacementNames) {
    Script("admob").fill = 0.0f;
    Script("orbis").viewerCloseAfter = 6.0;
    // Instance() and not Front(): the first request below has to come before the second network
    // has loaded anything.
    AdvertisementsController* front = AdvertisementsController::Instance();
    // The order of services is the order in which they are asked, with the second network at index
    // 1. The cast gives null if another service is there, and the assertion then stops the test.
    auto* orbis = dynamic_cast<OrbisAdsService*>(front->services().at(1).get());
    ASSERT_NE(orbis, nullptr);

    // Before the SDK is ready: no flag yet, so the request is declined.
    Outcome early;
    front->ShowRewardedAd(Record(early));
    // Shows that the declined request is not answered later, and also gives the second network
    // time to load for the steps that follow.
    Seconds(8.0);
    EXPECT_EQ(early.calls, 0);

    EXPECT_EQ(OrbisAdsLoad::GetAdvertisementIDByPlacement("rewardedVideo"), AdvertisementID::rewardedVideo);
    // Placement names are matched with their case; a name that does not match gives none and logs
    // an exception.
    EXPECT_EQ(OrbisAdsLoad::GetAdvertisementIDByPlacement("RewardedVideo"), AdvertisementID::none);
    EXPECT_EQ(Logged("Cannot parse string 'RewardedVideo' to AdvertisementID enum.", Log::Level::Exception), 1);

    // Right after an interstitial, its flag is still up while the next one loads: the SDK answers not ready,
    // which still ends the request as taken.
    int finished = 0;
    front->ShowInterstitial([&] { ++finished; });
    // Steps one frame at a time and stops on the frame in which the finish action ran, with 10 s
    // as the limit. A fixed wait would overshoot, and the next ad could be loaded before the
    // second request is made.
    for (int i = 0; i < 600 && finished == 0; ++i) Frames(1);
    ASSERT_EQ(finished, 1);
    front->ShowInterstitial([&] { ++finished; });
    Frames(2);
    // The finish action runs although no second ad was shown, so callers may go on after it
    // without having seen an ad.
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(Logged("NOT_READY with message", Log::Level::Exception), 1);

    // The editor mode (a debug setting, off) counts every placement as ready.
    EXPECT_FALSE(OrbisAdsService::EditorMode());
    engine::Settings::SetBool("ads.orbis.editor_mode", true);
    EXPECT_TRUE(OrbisAdsService::EditorMode());
}

TEST_F(AdFront, TheLifetimeInterstitialCounterIsAPlainPreference) {
    AdvertisementsController* front = Front();
    // Zero because this test has a preference folder of its own.
    EXPECT_EQ(front->LifetimeInterstitialsShows(), 0);
    front->IncrementLifetimeInterstitialsShows();
    front->IncrementLifetimeInterstitialsShows();
    // Read through the store and not the front, which pins the key: stored counts would be lost to
    // players if it changed.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LifetimeInterstitials"), 2);
}

} // namespace
