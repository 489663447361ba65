#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The race's events for the challenge system, which is built on top of the race. The challenge system
// sets the hooks when it is set up; an empty hook means no challenges are running, and the race goes on.
struct ChallengeEvents {
    // The event kinds the race reports, numbered as the challenge system's own kinds.
    enum class Kind : int32_t {
        collectAbility = 0,
        bigSoul = 1,
        enemySoul = 2,
        gems = 3,
        collectSoul = 4,
        trophy = 5,
        doDies = 6,
        doKills = 7,
        doKillsWith = 8,
        finishRounds = 9,
        finishWith = 10,
        jumpEnemy = 11,
        jumpAbove = 12,
        doubleJumps = 13,
        jumps = 14,
        runWithSkinPart = 15,
        runWAHC = 16,
        totalTrophy = 17,
        useAbility = 18,
        winRounds = 19,
        winInRow = 20,
    };

    // Adds the event to every current challenge whose kind and second value match.
    static inline std::function<void(Kind kind, int value, int value2)> addMData;
    // Sets the event's value on every matching challenge.
    static inline std::function<void(Kind kind, int value, int value2)> setData;
    // A race begins.
    static inline std::function<void()> beginRace;
    // The closing step of the last race and the replacement of completed challenges (also at game start).
    static inline std::function<void()> updateChallangeMenuState;
    // A value of the coming race that challenges may be bound to ("character", "skin").
    static inline std::function<void(const std::string& name, float value)> addMSubFactor;

    static void AddMData(Kind kind, int value, int value2 = 0) {
        if (addMData) addMData(kind, value, value2);
    }
    static void SetData(Kind kind, int value, int value2 = 0) {
        if (setData) setData(kind, value, value2);
    }
    static void BeginRace() {
        if (beginRace) beginRace();
    }
    static void UpdateChallangeMenuState() {
        if (updateChallangeMenuState) updateChallangeMenuState();
    }
    static void AddMSubFactor(const std::string& name, float value) {
        if (addMSubFactor) addMSubFactor(name, value);
    }
    static void Reset() {
        addMData = nullptr;
        setData = nullptr;
        beginRace = nullptr;
        updateChallangeMenuState = nullptr;
        addMSubFactor = nullptr;
    }
};
