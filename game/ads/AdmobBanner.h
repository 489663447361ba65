#pragma once

#include "engine/core/Task.h"
#include "engine/services/AdmobSdk.h"

#include <memory>
#include <string>

// The first ad network's banner: loaded anew at each show request, at the top of the screen.
class AdmobBanner : public std::enable_shared_from_this<AdmobBanner> {
public:
    const std::string BANNER_ID;

    AdmobBanner();
    // Loads a banner and gives whether one loaded. A Destroy while it waits ends it with false.
    engine::Task<bool> Show();
    void Destroy();

    bool loadInProgress() const { return _loadInProgress; }
    bool hasView() const { return static_cast<bool>(_bannerView); }

private:
    void Load();
    void Create();
    void OnLoaded();
    void OnFailedToLoad(const engine::admob::AdError& error);
    void Unsubscribe();

    std::unique_ptr<engine::admob::BannerView> _bannerView;
    bool _loadInProgress = false;
    bool _adLoaded = false;
};
