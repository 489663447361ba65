#pragma once

#include "engine/core/Color.h"
#include "engine/core/Value.h"
#include "game/race/BoostsForLevel.h"

#include <optional>
#include <string>
#include <vector>

// What every racer publishes to the room ("SendLobbyData"): device, name, name colour, character, trophies,
// level and worn parts. Also the local player's saved name and colour, and the makers of bot records.
class PhotonLobbyData {
public:
    static constexpr const char* kNameKey = "u_name";
    static constexpr const char* kColorKey = "u_color";
    static constexpr int kDeviceAndroid = 1;
    static constexpr int kMaxDevice = 3;        // 0 Standalone, 1 Android, 2 IOS, 3 Amazon
    static constexpr size_t kMaxNameBytes = 48; // longer names from a peer are refused
    static constexpr size_t kMaxParts = 8;

    int deviceName = 0;
    std::string userNameText;
    engine::Color color{0.0f, 0.0f, 0.0f, 0.0f};
    int characterID = 0; // -1: the plain bot look
    int trophy = 100;
    int level = 0;
    std::vector<int32_t> skinParts;
    // The level boosts this racer brings; the lobby screens register them. Nothing adds any yet, and none
    // goes over the wire.
    std::vector<BoostsForLevel> boostsForLevel;
    static inline int botID = 0; // plain bots made since start-up

    PhotonLobbyData() = default;
    // isRandom false: the defaults. Otherwise a plain bot (useNoSkin) or a fake player.
    PhotonLobbyData(bool isRandom, bool useNoSkin);

    // The own name and colour from the plain store ("u_name", "u_color"); a player without a name gets a
    // default one, saved at once.
    void DeSerialize();
    void Serialize() const;

    // The seven arguments of "SendLobbyData": device, name, packed 0xRRGGBB colour, character, trophies,
    // level, parts.
    engine::ValueList ToLobbyArgs() const;
    // The record those arguments describe, or none (with the reason) when a value is out of its range.
    static std::optional<PhotonLobbyData> FromLobbyArgs(int deviceName, const std::string& userNameText, int color,
                                                        int characterID, int trophy, int level,
                                                        const std::vector<int32_t>& skinParts, std::string& why);

    // The price tier of fake players for a player who has spent that many souls (0..4).
    static int CostTier(int spentSouls);

private:
    void MakePlainBot();
    void MakeFakePlayer();
};
