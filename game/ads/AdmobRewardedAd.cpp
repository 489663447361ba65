/*
 * Keeps one rewarded ad in stock and reports for each show whether the reward was earned. The
 * reward and the close arrive as separate events, so OnReward only sets _rewardRegistered, and
 * Show reads it once _isInProgress falls. A close clears that flag after a short wait, a failure
 * at once, and both then load the next ad.
 */
#include "game/ads/AdmobRewardedAd.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

using engine::Log;
namespace admob = engine::admob;

AdmobRewardedAd::AdmobRewardedAd() : REWARDED_AD_ID(engine::Settings::GetString("ads.admob.rewarded_id")) {}

void AdmobRewardedAd::Load() {
    // With the slot empty, IsCanShow gives false until LoadCallback stores a new ad.
    if (_rewardedAd) {
        _rewardedAd->Destroy();
        _rewardedAd.reset();
    }
    std::weak_ptr<AdmobRewardedAd> weak = weak_from_this();
    admob::RewardedAd::Load(REWARDED_AD_ID, admob::AdRequest{},
                            [weak](std::shared_ptr<admob::RewardedAd> ad, std::optional<admob::AdError> e) {
                                if (auto self = weak.lock()) self->LoadCallback(std::move(ad), std::move(e));
                            });
}

void AdmobRewardedAd::LoadCallback(std::shared_ptr<admob::RewardedAd> ad, std::optional<admob::AdError> error) {
    if (!ad || error) {
        Log::Error("Rewarded ad failed to load an ad with error : " + (error ? error->GetMessage() : std::string()));
        // The retry repeats for as long as loads fail, one wait of 30 s before each.
        DelayedLoad(AD_LOAD_DELAY_IN_SECONDS);
        return;
    }
    if (_rewardedAd) _rewardedAd->Destroy();
    _rewardedAd = std::move(ad);
}

engine::Task<> AdmobRewardedAd::DelayedLoad(int32_t delayInSeconds) {
    // Holds the object through the wait, so a pending retry keeps it alive.
    auto self = shared_from_this();
    co_await engine::WaitForSeconds(delayInSeconds);
    Load();
}

bool AdmobRewardedAd::IsCanShow() const { return _rewardedAd && _rewardedAd->CanShowAd(); }

engine::Task<> AdmobRewardedAd::Show(std::function<void(bool)> onFinishAction) {
    auto self = shared_from_this();
    ShowAd();
    _rewardedAd->FullScreenClosed.Subscribe(this, [this] { OnFullScreenClosed(); });
    _rewardedAd->FullScreenFailed.Subscribe(this, [this](const admob::AdError& e) { OnFullScreenFailed(e); });
    co_await engine::WaitWhile([this] { return _isInProgress; });
    // Copied and cleared before the action runs, so the action gets its answer by value and finds
    // no leftover reward.
    const bool earned = _rewardRegistered;
    _rewardRegistered = false;
    if (onFinishAction) onFinishAction(earned);
}

void AdmobRewardedAd::ShowAd() {
    _isInProgress = true;
    // Each show starts unrewarded, whatever a late report of an earlier one did.
    _rewardRegistered = false;
    // The number is captured by the reward callback. If the first show's reward arrives during the
    // second, it carries 1 while _show is 2, and OnReward drops it.
    const int show = ++_show;
    std::weak_ptr<AdmobRewardedAd> weak = weak_from_this();
    _rewardedAd->Show([weak, show](admob::Reward) {
        if (auto self = weak.lock()) self->OnReward(show);
    });
}

void AdmobRewardedAd::OnReward(int show) {
    // The second test covers the current show: once its wait after the close is over, the outcome
    // has been settled and a reward comes too late.
    if (show != _show || !_isInProgress) {
        Log::Info("Rewarded ad: a reward of an ad no longer on screen is ignored");
        return;
    }
    _rewardRegistered = true;
}

void AdmobRewardedAd::Unsubscribe() {
    if (!_rewardedAd) return;
    _rewardedAd->FullScreenClosed.Unsubscribe(this);
    _rewardedAd->FullScreenFailed.Unsubscribe(this);
}

void AdmobRewardedAd::OnFullScreenClosed() {
    Unsubscribe();
    WaitForRewardCallback();
}

engine::Task<> AdmobRewardedAd::WaitForRewardCallback() {
    auto self = shared_from_this();
    // _isInProgress stays true during this second, so OnReward still accepts. A reward 0.4 s after
    // the close counts, one after 1.5 s is ignored.
    co_await engine::WaitForSeconds(1.0);
    _isInProgress = false;
    Load();
}

void AdmobRewardedAd::OnFullScreenFailed(const admob::AdError& error) {
    Unsubscribe();
    Log::Error("Rewarded ad failed to open full screen content with error : " + error.GetMessage());
    // A show that failed reports false, even if a reward was registered before the failure. It
    // must be cleared before Show resumes and reads it.
    _rewardRegistered = false;
    _isInProgress = false;
    Load();
}
