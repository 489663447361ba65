#pragma once

#include "engine/core/Enum.h"

// The slots a skin part fills, as flags so one mask can name several. A worn part is in one of HAIR, HAT,
// BODY and FOOT; SKIN and CHARACTER (and NONE, a whole skin) only label the components of a price bundle.
enum class SkinPartType : int { NONE = 0, HAIR = 1, HAT = 2, BODY = 4, FOOT = 8, SKIN = 16, CHARACTER = 32 };

ENGINE_ENUM_NAMES(SkinPartType, {SkinPartType::NONE, "NONE"}, {SkinPartType::HAIR, "HAIR"}, {SkinPartType::HAT, "HAT"},
                  {SkinPartType::BODY, "BODY"}, {SkinPartType::FOOT, "FOOT"}, {SkinPartType::SKIN, "SKIN"},
                  {SkinPartType::CHARACTER, "CHARACTER"});

// True for the four slots a part can be worn in.
constexpr bool IsWearableSlot(int slot) { return slot == 1 || slot == 2 || slot == 4 || slot == 8; }
