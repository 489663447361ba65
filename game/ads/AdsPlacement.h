#pragma once

#include <cstdint>

// Where in the game an ad would be shown; no operation takes or gives it yet.
enum class AdsPlacement : int32_t { None = 0, Resurection = 1, SkipQuest = 2, FreePopup = 3 };
