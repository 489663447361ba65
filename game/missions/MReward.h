#pragma once

#include "engine/core/Enum.h"

#include <cstdint>

class RewardPanel;

// One reward: what is paid and how much (or which item).
class MReward {
public:
    enum class Type : int32_t { SOUL = 0, GEMS = 1, STARS = 2, TROPHY = 3, CHARACTER = 4, SKIN = 5, SKINPART = 6 };

    Type type = Type::SOUL;
    int v = 0;

    MReward(Type type, int v) : type(type), v(v) {}

    // Credits the reward to the profile; no save (the profile's regular saves write it).
    void PickReward() const;
    // The last reward row template under "Rewards" whose type is the given one, or none.
    static RewardPanel* GetRewardPrefab(Type type);
    // Forgets the loaded row templates (they are loaded again on next use).
    static void ResetCache();

    bool operator==(const MReward&) const = default;
};

ENGINE_ENUM_NAMES(MReward::Type, {MReward::Type::SOUL, "SOUL"}, {MReward::Type::GEMS, "GEMS"},
                  {MReward::Type::STARS, "STARS"}, {MReward::Type::TROPHY, "TROPHY"},
                  {MReward::Type::CHARACTER, "CHARACTER"}, {MReward::Type::SKIN, "SKIN"},
                  {MReward::Type::SKINPART, "SKINPART"});
