/*
 * Exposes the test flag and the three priorities as reflected fields and passes start-up and the
 * initialized check straight to the SDK.
 */
#include "game/ads/OrbisAdsProvider.h"

#include "engine/core/Reflect.h"
#include "engine/core/Settings.h"
#include "engine/services/OrbisSdk.h"

ENGINE_REGISTER(OrbisAdsProvider);

void OrbisAdsProvider::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("testMode", &OrbisAdsProvider::testMode)
        .Field("bannerPriority", &OrbisAdsProvider::bannerPriority)
        .Field("videoPriority", &OrbisAdsProvider::videoPriority)
        .Field("rewardedVideoPriority", &OrbisAdsProvider::rewardedVideoPriority);
}

OrbisAdsProvider::OrbisAdsProvider() : AppKey(engine::Settings::GetString("ads.orbis.game_id")) {}

bool OrbisAdsProvider::IsInitialized() const { return engine::orbis::Advertisement::isInitialized(); }

// With an empty listener no result comes back to this class; a caller finds out through
// IsInitialized.
void OrbisAdsProvider::Initialize() { engine::orbis::Advertisement::Initialize(AppKey, testMode, {}); }
