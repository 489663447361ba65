#pragma once

#include "game/ads/MRewardType.h"

class RewardPanel;

// One reward: what is paid and how much (or which item).
class MReward {
public:
    // The kinds are the offers' own (the ads lie below the challenges), so both speak of one enumeration.
    using Type = MRewardType;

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
