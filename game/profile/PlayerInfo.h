#pragma once

#include "engine/anim/AnimationCurve.h"

#include "engine/core/Dictionary.h"
#include "game/foundation/IntEnc.h"
#include "game/foundation/Singleton.h"
#include "game/profile/SkinPartType.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The player's persistent progress for the whole run: wallet, trophies, level and star bar, opened
// characters, chosen character and skin, worn parts, the player's room settings and the last race result.
// Loaded once at set-up from the plain and the secure store (counters as masked texts), saved on demand.
// Other code reads and changes the fields directly; the profile keeps no caps or change events.
class PlayerInfo : public Singleton<PlayerInfo> {
    ENGINE_CLASS(PlayerInfo, Singleton<PlayerInfo>)

public:
    // The local racer's last race result.
    class FinishData {
    public:
        IntEnc trophy, reward, souls, gems, death, kills, timeMilis, finishPlace, finalValue;
        FinishData() = default;
        explicit FinishData(int place) : finishPlace(place) {}
    };

    IntEnc spendsouls; // souls spent in the shop, a gem counting gemsToSoul souls
    IntEnc souls;
    IntEnc gems;
    IntEnc trophy;
    static inline IntEnc gemsToSoul;                // the worth of a gem in souls: 0 until set-up, then 350
    engine::Dictionary<int, IntEnc> openCharacters; // opened when the entry is 1
    IntEnc currentCharacter;
    IntEnc currentSkin;
    engine::Dictionary<SkinPartType, IntEnc> skinParts; // the worn part of each slot
    int levelStarCost = 0;                              // stars that fill the current level's bar
    float stars = 0.0f;                                 // stars on the current level's bar
    // Star cost by level; a curve without keys counts as absent, which means 3 for every level.
    engine::AnimationCurve levelCostCurve;
    bool startSession = false;
    bool isDeserialize = false;
    uint8_t roomSize = 1; // player count of offline rooms and rooms run with bots
    uint8_t maxRoomSize = 8;
    int gemsVideoReward = 2;
    int gemsShareReward = 1;
    int gemsLikeReward = 3;
    int gemsRateReward = 5;
    bool wasCustomRoom = false;
    bool wasWithBoots = false;
    int boostSouls = 1000; // the start grant
    int boostGems = 5;
    FinishData lastFinishData;
    bool debugMode = false;

    int level() const { return _level.GetValue(); }

    void AfterInitInstance() override;
    void OnDestroyEnd() override;
    void Start() override;
    void OnApplicationQuit() override;

    // Loads the profile once per process; later calls (also those made while it runs) return at once.
    void DeSerialize();
    // Writes the whole profile; a flush of the secure store ends it when save is true. Nothing before the
    // profile is loaded, so defaults never overwrite a stored profile.
    void Serrialize(bool save);
    void Save();

    int GetlevelStarCost(int forLevel) const;
    // Rounds a curve value to a star cost: nearest integer (halves to even), then down to a multiple of 5
    // from 51 to 1000.
    static int StarCostFromCurve(float c);
    // Adds stars, passing as many levels as they pay for (the rest carries over); stores level, stars and
    // cost, and saves in full when a level was gained and serialize is true.
    void AddStarAndSerrialize(float star, bool serialize);
    // Grants the rewards of every level passed (once per level), then moves to nextLevel with an empty bar.
    void SetLevel(int nextLevel);

    bool IsCharacterOpened(int characterID) const;
    void UnlockCharacter(int characterID);
    std::vector<int> GetSkinParts() const;
    bool IsSkinPartOnMe(SkinPartType partType, int skinPartID) const;

    // Replaces the scheduled reminders with a new series of six.
    void SendNotification();
    void GAStartSession();
    void GAEndSession();

    // The custom room settings as the profile loaded or last saw them (the multiplayer controller holds
    // them when it runs).
    int customRoomSize() const;
    std::string customRoomName() const;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void LoadOpenCharacters();
    void WearDefaults();
    void LoadWornParts();

    IntEnc _level;
    int customRoomSize_ = 4;
    std::string customRoomName_;
};
