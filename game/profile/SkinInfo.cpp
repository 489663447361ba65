/*
 * Decides whether the parts a player wears amount to this full skin. The overload taking a
 * character fetches the worn parts and the character's default hair from the two singletons and
 * passes them to the other overload. That one compares in opposite directions: with a default
 * hair, what is worn must belong to the skin; without one, what the skin holds must be worn.
 */
#include "game/profile/SkinInfo.h"

#include "game/foundation/Utils.h"
#include "game/profile/PlayerInfo.h"
#include "game/profile/SkinController.h"

#include <algorithm>

bool SkinInfo::IsOnMe(int characterID) const {
    PlayerInfo* player = PlayerInfo::Instance();
    SkinController* catalogue = SkinController::Instance();
    if (!player || !catalogue) return false;
    return IsOnMe(player->skinParts, catalogue->GetDefaultHair(characterID));
}

bool SkinInfo::HasPart(int partID) const {
    for (const SkinPartInfo* p : skinParts)
        if (p->skinID == partID) return true;
    return false;
}

bool SkinInfo::IsOnMe(const engine::Dictionary<SkinPartType, IntEnc>& worn, const SkinPartInfo* defaultHair) const {
    if (defaultHair) {
        // The hair must be the character's own, or hidden by a worn part; the rest must all be this skin's.
        if (const IntEnc* hair = worn.Find(SkinPartType::HAIR)) {
            if (hair->GetValue() != defaultHair->skinID) return false;
        } else if (!Utils::IsDissalowedSkinPart(*defaultHair, worn)) {
            return false;
        }
        bool allOwn = true;
        worn.ForEach([&](SkinPartType slot, const IntEnc& id) {
            if (slot != SkinPartType::HAIR && !HasPart(id.GetValue())) allOwn = false;
        });
        return allOwn;
    }
    if (worn.empty()) return skinParts.empty();
    std::vector<int> wornIds;
    worn.ForEach([&](SkinPartType, const IntEnc& id) { wornIds.push_back(id.GetValue()); });
    // Parts worn beyond those of the skin do not matter here: parts 5 and 6 match worn ids 5, 6
    // and 9, but not 5 and 9.
    for (const SkinPartInfo* p : skinParts)
        if (std::find(wornIds.begin(), wornIds.end(), p->skinID) == wornIds.end()) return false;
    return true;
}
