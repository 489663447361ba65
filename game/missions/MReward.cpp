/*
 * Credits a reward to the player's profile and finds the panel template that displays a reward
 * type. PickReward switches on the type, with v read as an amount for currencies and as an index
 * or id for unlocks. The panel templates are loaded on first request and shared by later lookups
 * until ResetCache.
 */
#include "game/missions/MReward.h"

#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "game/foundation/SmartLogger.h"
#include "game/missions/RewardPanel.h"
#include "game/profile/AvatarController.h"
#include "game/profile/ItemUnlocks.h"
#include "game/profile/PlayerInfo.h"
#include "game/profile/SkinController.h"

#include <vector>

namespace {

bool cacheLoaded = false;
std::vector<engine::Ref<RewardPanel>>& Cache() {
    static std::vector<engine::Ref<RewardPanel>> cache;
    return cache;
}

} // namespace

void MReward::PickReward() const {
    // Without a profile there is nowhere to credit, so the reward is not given.
    PlayerInfo* profile = PlayerInfo::Instance();
    if (!profile) return;
    switch (type) {
    case Type::SOUL:
        profile->souls += v;
        break;
    case Type::GEMS:
        profile->gems += v;
        break;
    case Type::STARS:
        profile->AddStarAndSerrialize(static_cast<float>(v), false);
        break;
    case Type::TROPHY:
        profile->trophy += v;
        break;
    case Type::CHARACTER: {
        AvatarController* avatars = AvatarController::Main();
        // Here v is an index into charAvatars, so it is checked against both ends before the cast
        // to size_t.
        if (avatars && v >= 0 && v < avatars->Count())
            ItemUnlocks::UnlockCharacter(avatars->charAvatars[static_cast<size_t>(v)]);
        else
            SmartLogger::LogError("MReward: no character " + std::to_string(v));
        break;
    }
    case Type::SKIN:
        break;
    case Type::SKINPART: {
        SkinPartInfo* part = SkinController::IsExist() ? SkinController::Instance()->GetSkinPart(v) : nullptr;
        if (part)
            ItemUnlocks::UnlockSkinPart(*part);
        else
            SmartLogger::LogError("MReward: no skin part " + std::to_string(v));
        break;
    }
    }
}

RewardPanel* MReward::GetRewardPrefab(Type t) {
    if (!cacheLoaded) {
        // Set before loading, so that a load that finds no panels is not repeated at every
        // request.
        cacheLoaded = true;
        for (RewardPanel* p : engine::Resources::LoadAll<RewardPanel>(RewardPanel::kTemplatesPath))
            Cache().push_back(p);
    }
    RewardPanel* found = nullptr;
    for (const engine::Ref<RewardPanel>& p : Cache())
        if (RewardPanel* panel = p.get(); panel && panel->type == t) found = panel;
    return found;
}

void MReward::ResetCache() {
    // The flag and the list are reset together: clearing only the list would leave every later
    // lookup empty.
    cacheLoaded = false;
    Cache().clear();
}
