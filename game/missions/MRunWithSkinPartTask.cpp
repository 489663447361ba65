/*
 * Resolves the second parameter to a catalogue part once, then answers the event match and both
 * texts from the cached item id and name. The getters each resolve the part first, so they can be
 * called in any order.
 */
#include "game/missions/MRunWithSkinPartTask.h"

#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "game/foundation/SmartLogger.h"
#include "game/profile/SkinController.h"

#include <algorithm>

ENGINE_REGISTER(MRunWithSkinPartTask);

void MRunWithSkinPartTask::CachedSecParram() {
    TryToLocalize();
    if (wasCached) return;
    // Set before the lookup, so a failed lookup is cached as well and logs once, not on every
    // getter call.
    wasCached = true;
    secondParram = std::max(secondParram, 1);
    SkinPartInfo* part =
        SkinController::IsExist() ? SkinController::Instance()->GetSkinPartSkipPaid(secondParram) : nullptr;
    if (!part) {
        // No catalogue: the task names no part and counts nothing.
        SmartLogger::LogError("MRunWithSkinPartTask: no skin part for " + std::to_string(secondParram));
        secParCache = kNoMatch;
        cachemess.clear();
        return;
    }
    secParCache = part->shopInfo.itemID;
    cachemess = part->shopInfo.dispayedName;
}

void MRunWithSkinPartTask::GenSecparram() {
    int count = SkinController::IsExist() ? SkinController::Instance()->FullSkinPartCount(0) : 0;
    secondParram = engine::Random::Range(1, count - 1);
    // Without this reset the texts and the item id would stay those of the part drawn before.
    wasCached = false;
    CachedSecParram();
}

// Copies character by character, so a part name that itself contains "{0}" is not expanded again.
std::string MRunWithSkinPartTask::WithPartName(const std::string& text) const {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 3, "{0}") == 0) {
            out += cachemess;
            i += 3;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string MRunWithSkinPartTask::GetMessage() {
    CachedSecParram();
    return WithPartName(message);
}

std::string MRunWithSkinPartTask::GetShortMessage() {
    CachedSecParram();
    return WithPartName(shortMessage);
}

int MRunWithSkinPartTask::GetSecParram() {
    CachedSecParram();
    return secParCache;
}
