#pragma once

#include "engine/core/Enum.h"

#include <cstdint>

// The reward kinds: the challenge system's reward record (MReward::Type) and the offers' two currencies.
enum class MRewardType : int32_t { SOUL = 0, GEMS = 1, STARS = 2, TROPHY = 3, CHARACTER = 4, SKIN = 5, SKINPART = 6 };

ENGINE_ENUM_NAMES(MRewardType, {MRewardType::SOUL, "SOUL"}, {MRewardType::GEMS, "GEMS"}, {MRewardType::STARS, "STARS"},
                  {MRewardType::TROPHY, "TROPHY"}, {MRewardType::CHARACTER, "CHARACTER"}, {MRewardType::SKIN, "SKIN"},
                  {MRewardType::SKINPART, "SKINPART"});
