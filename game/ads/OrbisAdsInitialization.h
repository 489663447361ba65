/*
 * Links the SDK's start-up callbacks to an event, which OrbisAdsService uses to begin loading ads.
 */
#pragma once

#include "engine/services/OrbisSdk.h"
#include "engine/services/SdkEvent.h"

#include <memory>
#include <string>

// Starts the second ad network's SDK and tells when it is ready.
class OrbisAdsInitialization : public engine::orbis::IInitializationListener,
                               public std::enable_shared_from_this<OrbisAdsInitialization> {
public:
    // Read from the settings at construction and constant afterwards.
    const std::string APPLICATION_KEY;
    static constexpr bool TEST_MODE = false;
    // Not raised on failure, so a subscriber then simply stays subscribed.
    engine::SdkEvent<> InitializationComplete;

    OrbisAdsInitialization();
    void Initialize();

    void OnInitializationComplete() override;
    void OnInitializationFailed(engine::orbis::InitializationError error, const std::string& message) override;
};
