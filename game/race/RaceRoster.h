#pragma once

#include <functional>

class CharAvatar;

// What the race asks of the multiplayer roster, which is built beside it: the local player's racer.
// The multiplayer controller sets the hook when it is set up; without it there is no local racer, and
// the cameras hold their start height.
struct RaceRoster {
    // The local player's racer (the controller's myAvatar); none before the player joined a room.
    static inline std::function<CharAvatar*()> localAvatar;

    static CharAvatar* LocalAvatar() { return localAvatar ? localAvatar() : nullptr; }
    static void Reset() { localAvatar = nullptr; }
};
