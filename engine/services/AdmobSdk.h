#pragma once

#include "engine/services/SdkEvent.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The first ad network's SDK, served by the local ad network (network name "admob"). Every report comes in a
// later frame on the main thread; objects that are destroyed report nothing more.
namespace engine::admob {

inline constexpr const char* kNetwork = "admob";

struct AdRequest {};
struct AdError {
    std::string message;
    const std::string& GetMessage() const { return message; }
};
struct Reward {
    std::string type = "reward";
    double amount = 1.0;
};
enum class AdSize { Banner };  // the standard banner, 320 by 50 points
enum class AdPosition { Top }; // centred at the top of the screen
struct InitializationStatus {
    bool ready = false;
};

class Sdk {
public:
    // Both options are kept for the platforms that need them; on this machine ads never pause the game's
    // thread and every report already comes on the main thread.
    static void SetPauseAppDuringFullScreenAds(bool on);
    static void SetRaiseEventsOnMainThread(bool on);
    static bool pauseAppDuringFullScreenAds();
    static bool raiseEventsOnMainThread();
    // Completion is reported whatever the outcome.
    static void Initialize(std::function<void(InitializationStatus)> done);
};

class BannerView {
public:
    BannerView(std::string unitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Loads a new banner; once loaded it shows by itself (unless hidden).
    void LoadAd(const AdRequest& request);
    void Hide();
    void Show();
    void Destroy();
    bool isShown() const { return strip_ != 0; }

    SdkEvent<> Loaded;
    SdkEvent<const AdError&> LoadFailed;

private:
    void Place();
    std::string unitId_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    bool loaded_ = false, hidden_ = false, destroyed_ = false;
    int strip_ = 0;
};

// What full-screen ads share: the can-show check, destruction and the two end events.
class FullScreenAd {
public:
    virtual ~FullScreenAd();
    bool CanShowAd() const { return !shown_ && !destroyed_; }
    void Destroy();
    bool destroyed() const { return destroyed_; }

    SdkEvent<> FullScreenClosed;
    SdkEvent<const AdError&> FullScreenFailed;

protected:
    void ShowAs(bool rewarded, std::function<void(Reward)> onReward);
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    bool shown_ = false, destroyed_ = false;
    int show_ = 0;
};

class InterstitialAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
    // Answers with an ad, or none and the error, in a later frame.
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback done);
    void Show();
};

class RewardedAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback done);
    // onReward is called when the viewer has earned the reward (which may come after the close).
    void Show(std::function<void(Reward)> onReward);
};

} // namespace engine::admob
