#pragma once

#include "engine/core/Enum.h"

#include <cstdint>

// A kind of ad. Each value's name is the second ad network's placement id of that kind.
enum class AdvertisementID : int32_t { none = 0, video = 1, rewardedVideo = 2, banner = 3 };

ENGINE_ENUM_NAMES(AdvertisementID, {AdvertisementID::none, "none"}, {AdvertisementID::video, "video"},
                  {AdvertisementID::rewardedVideo, "rewardedVideo"}, {AdvertisementID::banner, "banner"});
