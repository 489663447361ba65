/*
 * Hands the SDK the game id with this object as listener, and turns the SDK's success answer into
 * the InitializationComplete event, while a failure is only logged.
 */
#include "game/ads/OrbisAdsInitialization.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

OrbisAdsInitialization::OrbisAdsInitialization() : APPLICATION_KEY(engine::Settings::GetString("ads.orbis.game_id")) {}

void OrbisAdsInitialization::Initialize() {
    // The object must be owned by a shared_ptr, or the listener passed here is empty.
    engine::orbis::Advertisement::Initialize(APPLICATION_KEY, TEST_MODE, weak_from_this());
}

void OrbisAdsInitialization::OnInitializationComplete() { InitializationComplete.Raise(); }

void OrbisAdsInitialization::OnInitializationFailed(engine::orbis::InitializationError error,
                                                    const std::string& message) {
    engine::Log::Error("Failed to initialize " + std::string(engine::EnumToString(error)) + " with message " + message);
}
