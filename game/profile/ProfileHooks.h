#pragma once

#include <functional>
#include <string>

// The profile's calls into subsystems built on top of it: the multiplayer controller, the challenge system
// and the server clock. Each of them sets its hooks when it is set up; a hook left empty means that
// subsystem is not running, and the profile goes on without it.
struct ProfileHooks {
    // The custom room the player sets up (the multiplayer controller's createCustomRoomSize and
    // createCustomRoomName). Without the controller the profile keeps the values itself.
    static inline std::function<void(int size, const std::string& name)> setCustomRoom;
    static inline std::function<int()> customRoomSize;
    static inline std::function<std::string()> customRoomName;
    // The local player's lobby user name (empty without the multiplayer controller).
    static inline std::function<std::string()> lobbyUserName;

    // Grants, in order, each reward of reaching rewardLevel (the challenge system's GetRewards, each
    // reward's PickReward). While it is empty no level is marked as rewarded.
    static inline std::function<void(int rewardLevel)> grantLevelRewards;
    // Writes the challenge system's state into the stores, without a flush.
    static inline std::function<void()> saveChallenges;
    // Starts a refresh of the server clock with no callback.
    static inline std::function<void()> checkServerTime;

    // Empties every hook (tests, or a subsystem shutting down).
    static void Reset() {
        setCustomRoom = nullptr;
        customRoomSize = nullptr;
        customRoomName = nullptr;
        lobbyUserName = nullptr;
        grantLevelRewards = nullptr;
        saveChallenges = nullptr;
        checkServerTime = nullptr;
    }
};
