#pragma once

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/services/AdNetworkScript.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

namespace engine {

class AdScreen;
class GameObject;

enum class AdKind { Interstitial, Rewarded, Banner };

// The ad network both ad SDKs talk to on this machine: it initializes, fills loads (by each network's
// script), puts full-screen ads on screen with a countdown and a close button and shows banner strips at the
// top, all drawn over everything else. What it reports comes in a later frame, never inside the call that
// caused it, on the main thread.
class LocalAdNetwork : public EngineSystem {
public:
    static LocalAdNetwork& Get();

    // The script of a network, read from the settings on first use.
    AdNetworkScript& Script(const std::string& network);
    // Forgets scripts, ads, shows, banners and pending reports (between tests).
    void Reset();

    // ---- for the SDK surfaces ----
    // Runs `report` in a later frame, once `delay` real seconds have passed.
    void Post(double delay, std::function<void()> report);
    void Initialize(const std::string& network, std::function<void(bool ok, std::string error)> done);
    bool IsInitialized(const std::string& network) const;
    // Reports whether an ad was found for the load, with the network's error text when none was.
    void Load(const std::string& network, AdKind kind, std::function<void(bool filled, std::string error)> done);

    enum class EndState { Completed, Skipped, Unknown };
    struct ShowCallbacks {
        std::function<void()> started;
        std::function<void()> rewarded;
        std::function<void(EndState)> closed;
        std::function<void(std::string error)> failed;
    };
    // Opens a full-screen ad in the next frame, or fails it there (the script, or another ad still up).
    // Returns the show's id.
    int Show(const std::string& network, AdKind kind, ShowCallbacks callbacks, bool testMode = false);
    // Ends a show at once, as when its SDK object is destroyed; nothing more is reported for it.
    void Abandon(int showId);
    bool IsShowing() const { return show_.id != 0; }
    AdKind showingKind() const { return show_.kind; }
    double ShowSecondsLeft() const;
    // The viewer taps the close button of the ad on screen.
    void PressClose();

    // Banner strips; a strip hidden or taken down is off screen.
    int ShowBanner(const std::string& network);
    void HideBanner(int bannerId);
    bool IsBannerShown() const;

    struct Counters {
        int initializations = 0, loads = 0, fills = 0, shows = 0, banners = 0;
    };
    Counters counters(const std::string& network) const;

    void FrameBegin() override;

private:
    LocalAdNetwork();
    struct Report {
        int64_t frame;
        double due;
        std::function<void()> run;
    };
    struct Showing {
        int id = 0;
        std::string network;
        AdKind kind = AdKind::Interstitial;
        double started = 0.0;
        double length = 5.0;
        bool rewardSent = false;
        ShowCallbacks callbacks;
    };
    void Open(Showing show, bool testMode);
    void Close();
    void DropScreens();
    void RefreshBanners();

    std::map<std::string, AdNetworkScript> scripts_;
    std::map<std::string, Counters> counters_;
    std::map<std::string, bool> initialized_;
    std::deque<Report> reports_;
    Showing show_;
    Ref<AdScreen> screen_;
    std::map<int, std::string> banners_; // shown strips by id
    Ref<AdScreen> bannerScreen_;
    RandomStream random_{20240611};
    int nextId_ = 1;
    int creative_ = 0;
    int64_t lastFrame_ = 0;
};

} // namespace engine
