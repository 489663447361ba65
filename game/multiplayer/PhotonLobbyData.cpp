/*
 * Builds, stores and checks the record that describes a racer in the lobby. A record comes from
 * the bot makers, from the saved preferences or from a peer's arguments, and ToLobbyArgs flattens
 * it for sending. FromLobbyArgs takes the values in the same order, so the two must change
 * together. The bot makers draw on the avatar, skin and profile singletons and carry on with
 * fallbacks when one is absent.
 */
#include "game/multiplayer/PhotonLobbyData.h"

#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/foundation/SmartLogger.h"
#include "game/foundation/Utils.h"
#include "game/profile/AvatarController.h"
#include "game/profile/PlayerInfo.h"
#include "game/profile/SkinController.h"
#include "game/race/GameController.h"
#include "game/racers/Names.h"

#include <algorithm>

namespace {

constexpr int kMaxColor = 0xFFFFFF;
constexpr int kMaxTrophy = 100000000;
constexpr int kMaxLevel = 100000;
const engine::Color kPlainBotColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
const engine::Color kNoPaletteColor{0.5f, 0.5f, 0.5f, 1.0f};

int PackedColor(const engine::Color& c) { return Utils::createRGB(c.r, c.g, c.b); }

// A colour of the lobby palette, or none when the palette is empty.
std::optional<engine::Color> RandomLobbyColor() {
    GameController* game = GameController::Instance();
    if (!game || game->lobbyColors.empty()) return std::nullopt;
    // The upper bound of Range is exclusive, so the size itself is not drawn as an index.
    return game->lobbyColors[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(game->lobbyColors.size())))];
}

// Cut to at most max bytes on a character boundary.
std::string FitText(const std::string& text, size_t max) {
    if (text.size() <= max) return text;
    // text[n] is the first byte to be cut off. While it is a UTF-8 continuation byte, the cut lies
    // inside a character and moves back. With max 48 and a two-byte character at bytes 47 and 48,
    // n steps from 48 to 47 and the whole character is dropped.
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

} // namespace

PhotonLobbyData::PhotonLobbyData(bool isRandom, bool useNoSkin) {
    if (!isRandom) return;
    if (useNoSkin)
        MakePlainBot();
    else
        MakeFakePlayer();
}

void PhotonLobbyData::MakePlainBot() {
    skinParts.clear();
    // The counter is shared by all records, so plain bots are named bot1, bot2 and so on; it goes
    // up before the name is built.
    ++botID;
    characterID = -1;
    trophy = 0;
    deviceName = kDeviceAndroid;
    userNameText = "bot" + std::to_string(botID);
    color = kPlainBotColor;
}

int PhotonLobbyData::CostTier(int spentSouls) {
    // Each bound belongs to the next tier: 3499 gives 0, 3500 gives 1 and 100000 gives 4.
    // MakeFakePlayer uses the result as an index into a table of five, so a new tier needs a new
    // entry there.
    if (spentSouls < 3500) return 0;
    if (spentSouls < 8000) return 1;
    if (spentSouls < 40000) return 2;
    if (spentSouls < 100000) return 3;
    return 4;
}

void PhotonLobbyData::MakeFakePlayer() {
    PlayerInfo* player = PlayerInfo::Instance();
    // Without a profile the player counts as having spent nothing, which is tier 0.
    const int tier = CostTier(player ? player->spendsouls.GetValue() : 0);

    // Mostly a character as cheap as the player's spending suggests, now and then any.
    AvatarController* avatars = AvatarController::Main();
    const int count = avatars ? static_cast<int>(avatars->charAvatarsSortByCost.size()) : 0;
    int limit = count;
    // Range gives 0 to 9, so nine draws in ten restrict the choice and the tenth leaves the whole
    // list open.
    if (engine::Random::Range(0, 10) < 9) {
        static constexpr int kCheapest[] = {2, 3, 6, 8, 8};
        // The limit is how many of the cheapest characters may be drawn: 2 for tier 0, 8 for tiers
        // 3 and 4. Tier 4 has a further one in three chance of the whole list, about 40% in all
        // (10% + 90% / 3).
        limit = tier == 4 && engine::Random::Range(0, 3) == 0 ? count : kCheapest[tier];
        // The list may be shorter than the table assumes, and the index drawn below must stay
        // inside it.
        limit = std::min(limit, count);
    }
    std::string charName;
    if (limit > 0) {
        // The index is a position in the list sorted by cost, not a character id. The name links
        // the two and is needed again for the fit test of the parts.
        charName = avatars->GenSortedAvatarName(engine::Random::Range(0, limit));
        characterID = avatars->GenAvatarID(charName);
    } else {
        SmartLogger::LogError("PhotonLobbyData: the character list is empty; the fake player shows character 0");
        characterID = 0;
    }

    const int own = player ? player->trophy.GetValue() : 0;
    // The offset is a multiple of 5 from -25 to 25, so a player with 100 trophies meets fakes with
    // 75 to 125. The next line lifts low and negative sums to 5.
    trophy = engine::WrapAdd(own, 5 * engine::Random::Range(-5, 6));
    if (trophy <= 5) trophy = 5;
    deviceName = kDeviceAndroid;
    userNameText = Names::GetRandomName();

    engine::Dictionary<SkinPartType, IntEnc> worn;
    if (SkinController* skins = SkinController::Instance()) {
        // Hair is drawn once and, unlike the three kinds below, is not tested against the
        // character.
        if (const int n = skins->FullHairCount(tier); n > 0)
            if (SkinPartInfo* hair = skins->GetHair(engine::Random::Range(0, n), tier))
                Utils::RemoveDissalowedSkinPart(*hair, worn);
        // A hat, a body and legs that have pieces for the character: up to ten tries from a random start.
        using Getter = SkinPartInfo* (SkinController::*)(int, int);
        using Counter = int (SkinController::*)(int) const;
        // Each getter stands beside the counter of its own kind, because the index drawn from the
        // counter is passed to that getter.
        const std::pair<Getter, Counter> kinds[] = {{&SkinController::GetHat, &SkinController::FullHatsCount},
                                                    {&SkinController::GetBody, &SkinController::FullBodyCount},
                                                    {&SkinController::GetLegs, &SkinController::FullLegsCount}};
        for (const auto& [get, size] : kinds) {
            const int n = (skins->*size)(tier);
            if (n <= 0) continue;
            const int start = engine::Random::Range(0, n);
            for (int k = 0; k < 10; ++k) {
                // The index wraps round: with n = 4 and start 3 the tries are 3, 0, 1, 2, 3 and so
                // on. If none of the ten fits, the racer goes without a piece of this kind.
                SkinPartInfo* part = (skins->*get)((start + k) % n, tier);
                if (part && part->isCanPutOn(charName)) {
                    // worn is filled only through this helper, so the record lists whatever parts
                    // its calls leave there.
                    Utils::RemoveDissalowedSkinPart(*part, worn);
                    break;
                }
            }
        }
    }
    skinParts.clear();
    worn.ForEach([&](SkinPartType, const IntEnc& id) { skinParts.push_back(id.GetValue()); });
    color = RandomLobbyColor().value_or(kNoPaletteColor);
}

void PhotonLobbyData::DeSerialize() {
    userNameText = engine::PlayerPrefs::GetString(kNameKey, "");
    if (userNameText.size() > kMaxNameBytes) {
        SmartLogger::LogError("PhotonLobbyData: the saved name is longer than " + std::to_string(kMaxNameBytes) +
                              " bytes; it is shortened");
        // Peers refuse a record whose name exceeds this limit, so a long saved name is cut before
        // it can be sent.
        userNameText = FitText(userNameText, kMaxNameBytes);
    }
    // One colour is drawn up front and serves both a missing key and a saved value out of range.
    const int fallback = PackedColor(RandomLobbyColor().value_or(kNoPaletteColor));
    int packed = engine::PlayerPrefs::GetInt(kColorKey, fallback);
    if (packed < 0 || packed > kMaxColor) {
        SmartLogger::LogError("PhotonLobbyData: the saved colour " + std::to_string(packed) +
                              " is not 0xRRGGBB; a palette colour is used");
        packed = fallback;
    }
    color = Utils::ToColor(packed);
    if (userNameText.empty()) {
        userNameText = Names::GetDefaultName();
        // This also stores the colour chosen above, so a new player keeps it on the next start.
        Serialize();
    }
}

void PhotonLobbyData::Serialize() const {
    engine::PlayerPrefs::SetString(kNameKey, userNameText);
    // Only red, green and blue are packed; alpha is not stored.
    engine::PlayerPrefs::SetInt(kColorKey, PackedColor(color));
}

engine::ValueList PhotonLobbyData::ToLobbyArgs() const {
    return {engine::Value(int32_t{deviceName}),
            engine::Value(userNameText),
            engine::Value(int32_t{PackedColor(color)}),
            engine::Value(int32_t{characterID}),
            engine::Value(int32_t{trophy}),
            engine::Value(int32_t{level}),
            engine::Value(skinParts)};
}

std::optional<PhotonLobbyData> PhotonLobbyData::FromLobbyArgs(int device, const std::string& name, int packed,
                                                              int character, int trophies, int lvl,
                                                              const std::vector<int32_t>& parts, std::string& why) {
    // The checks run before a record is built, so the caller gets either a complete record or
    // none, and why is written only on refusal.
    if (device < 0 || device > kMaxDevice) {
        why = "device " + std::to_string(device);
        return std::nullopt;
    }
    if (name.size() > kMaxNameBytes) {
        why = "a name of " + std::to_string(name.size()) + " bytes";
        return std::nullopt;
    }
    if (packed < 0 || packed > kMaxColor) {
        why = "colour " + std::to_string(packed);
        return std::nullopt;
    }
    const AvatarController* avatars = AvatarController::Main();
    // A count of 0 means the character list is not available, and then the upper bound is not
    // tested. With 12 characters, 11 is kept and 12 becomes -1.
    const int characters = avatars ? avatars->Count() : 0;
    // A character this client does not know is shown as the plain bot; the rest of the record holds.
    if (character < -1 || (characters > 0 && character >= characters)) {
        SmartLogger::LogError("PhotonLobbyData: unknown character " + std::to_string(character) +
                              " in a lobby record; shown as the plain bot");
        character = -1;
    }
    // Both limits are inclusive, and 0 is valid for trophies and level.
    if (trophies < 0 || trophies > kMaxTrophy || lvl < 0 || lvl > kMaxLevel) {
        why = "trophies " + std::to_string(trophies) + ", level " + std::to_string(lvl);
        return std::nullopt;
    }
    if (parts.size() > kMaxParts) {
        why = std::to_string(parts.size()) + " parts";
        return std::nullopt;
    }
    // Part ids are looked up only when a skin controller exists. One unknown id refuses the whole
    // record, whereas an unknown character is merely replaced.
    if (SkinController* skins = SkinController::IsExist() ? SkinController::Instance() : nullptr)
        for (int32_t id : parts)
            if (!skins->GetSkinPart(id)) {
                why = "part " + std::to_string(id);
                return std::nullopt;
            }
    PhotonLobbyData data;
    data.deviceName = device;
    data.userNameText = name;
    data.color = Utils::ToColor(packed);
    data.characterID = character;
    data.trophy = trophies;
    data.level = lvl;
    data.skinParts = parts;
    return data;
}
