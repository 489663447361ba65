/*
 * Loads the player's profile from the preferences, holds it in memory and writes it back: wallet,
 * level and star bar, opened characters and worn parts. AfterInitInstance starts the one load,
 * DeSerialize, and Serrialize does nothing until that has begun. Loading and unlocking also mark
 * records in AvatarController and SkinController, so the profile and those lists have to change
 * together. Calls to other systems go through ProfileHooks, and each hook is tested first because
 * it may be unset. Stars feed the level, and a new level grants rewards through such a hook.
 */
#include "game/profile/PlayerInfo.h"

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/foundation/AnaliticsProxy.h"
#include "game/foundation/LocalizationController.h"
#include "game/foundation/Notification.h"
#include "game/foundation/SPlayerPrefs.h"
#include "game/profile/AvatarController.h"
#include "game/profile/ProfileHooks.h"
#include "game/profile/SavedList.h"
#include "game/profile/SkinController.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(PlayerInfo);

namespace {

// What the race's analytics record of the player's look: the worn parts' names and the character.
AnaliticsProxy::RunLook CurrentRunLook() {
    AnaliticsProxy::RunLook look;
    // Tested before Instance is called, so with no profile the analytics get an empty look.
    if (!PlayerInfo::IsExist()) return look;
    const PlayerInfo* player = PlayerInfo::Instance();
    look.character = player->currentCharacter;
    SkinController* skins = SkinController::Instance();
    // Gives no name for an empty slot, and none for a worn id that the catalogue does not know.
    auto worn = [&](SkinPartType slot) -> std::optional<std::string> {
        const IntEnc* id = player->skinParts.Find(slot);
        const SkinPartInfo* part = id && skins ? skins->GetSkinPart(*id) : nullptr;
        if (!part) return std::nullopt;
        return part->name;
    };
    look.head = worn(SkinPartType::HAT);
    look.hair = worn(SkinPartType::HAIR);
    look.body = worn(SkinPartType::BODY);
    look.legs = worn(SkinPartType::FOOT);
    return look;
}

} // namespace

void PlayerInfo::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("roomSize", &PlayerInfo::roomSize)
        .Field("maxRoomSize", &PlayerInfo::maxRoomSize)
        .Field("gemsVideoReward", &PlayerInfo::gemsVideoReward)
        .Field("gemsShareReward", &PlayerInfo::gemsShareReward)
        .Field("gemsLikeReward", &PlayerInfo::gemsLikeReward)
        .Field("gemsRateReward", &PlayerInfo::gemsRateReward)
        .Field("boostSouls", &PlayerInfo::boostSouls)
        .Field("boostGems", &PlayerInfo::boostGems)
        .Field("levelCostCurve", &PlayerInfo::levelCostCurve);
    b.Method("SendNotification", &PlayerInfo::SendNotification)
        .Method("GAStartSession", &PlayerInfo::GAStartSession)
        .Method("GAEndSession", &PlayerInfo::GAEndSession);
}

namespace {
constexpr const char* kDefaultSkin = "Dress00";
constexpr int kStartTrophy = 100;
constexpr int kStartLevelStarCost = 3;
constexpr int kWornSlots = 4;

std::string Key(const char* prefix, long long i) { return prefix + engine::FormatInt(i); }

int DefaultSkinID() {
    SkinInfo* dress = SkinController::Instance()->GetSkin(kDefaultSkin);
    return dress ? dress->skinID : -1;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    // The search resumes behind the inserted text, so a replacement that itself contains the
    // placeholder, such as a user called "{0}", cannot make the loop run forever.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}
} // namespace

void PlayerInfo::AfterInitInstance() {
    lastFinishData = FinishData(0);
    gemsToSoul = 350;
    openCharacters.Clear();
    debugMode = false;
    AnaliticsProxy::runLookSource = CurrentRunLook;
    DeSerialize();
}

// Takes back the function set in AfterInitInstance, so the analytics stop asking for a look once
// the profile is gone.
void PlayerInfo::OnDestroyEnd() { AnaliticsProxy::runLookSource = nullptr; }

void PlayerInfo::Start() { SendNotification(); }

void PlayerInfo::OnApplicationQuit() { SendNotification(); }

// ---- load ----

void PlayerInfo::DeSerialize() {
    if (isDeserialize) return;
    // Set before anything is read: the set-ups this reaches may call back in, and must return at once.
    isDeserialize = true;

    if (engine::PlayerPrefs::GetInt("Race", 0) != 0) engine::PlayerPrefs::SetInt("tutorial", 1);
    customRoomSize_ = engine::PlayerPrefs::GetInt("proomSize", 4);
    customRoomName_ = engine::PlayerPrefs::GetString("proomName", "");
    if (ProfileHooks::setCustomRoom) ProfileHooks::setCustomRoom(customRoomSize_, customRoomName_);

    spendsouls = IntEnc::DeSerializeFromStr("spendsouls", 0);
    souls = IntEnc::DeSerializeFromStr("souls", boostSouls);
    gems = IntEnc::DeSerializeFromStr("gems", boostGems);
    trophy = IntEnc::DeSerializeFromStr("trophy", kStartTrophy);

    stars = SPlayerPrefs::GetFloat("stars", 0.0f);
    // A NaN must not reach AddStarAndSerrialize: it never compares as less than a level's cost, so
    // the loop there would not end.
    if (!std::isfinite(stars)) {
        engine::Log::Error("PlayerInfo: stored stars are not a number; the bar starts empty");
        stars = 0.0f;
    }
    levelStarCost = SPlayerPrefs::GetInt("levelStarCost", kStartLevelStarCost);
    _level = IntEnc::DeSerializeFromStr("level", 1);

    // Once per installation: levels reached before the star bar was rebalanced start over.
    if (_level > 1 && SPlayerPrefs::GetInt("lvlClear", 0) == 0) {
        _level = 1;
        levelStarCost = kStartLevelStarCost;
        stars = 0.0f;
    }
    // Set on every load, for a new profile too. Without it a player who starts at level 1 and
    // climbs to 5 would be put back to 1 at the next start.
    SPlayerPrefs::SetInt("lvlClear", 1);

    // Once per installation: the start grant replaces whatever the wallet held.
    if (SPlayerPrefs::GetInt("startBoost", 0) != 1) {
        SPlayerPrefs::SetInt("startBoost", 1);
        souls = boostSouls;
        gems = boostGems;
    }

    // The order matters. WearDefaults comes after the stored characters, so character 0 ends up
    // opened whatever was stored for it, and before LoadWornParts, which replaces the default
    // outfit only if one was ever saved.
    LoadOpenCharacters();
    WearDefaults();
    currentCharacter = IntEnc::DeSerializeFromStr("currentCharacter", 0);
    currentSkin = IntEnc::DeSerializeFromStr("currentSkin", DefaultSkinID());
    LoadWornParts();
    SkinController::Instance()->Deserialize();
    if (ProfileHooks::checkServerTime) ProfileHooks::checkServerTime();
}

void PlayerInfo::LoadOpenCharacters() {
    AvatarController* characters = AvatarController::Main();
    int n = SavedList::Count("openSkins", "OpenSkinKey", "PlayerInfo");
    for (int i = 0; i < n; ++i) {
        int id = SPlayerPrefs::GetInt(SavedList::EntryKey("OpenSkinKey", i), 0);
        IntEnc value = IntEnc::DeSerializeFromStr(SavedList::EntryKey("OpenSkinValue", i), 0);
        // A character an update removed: only this entry is skipped.
        if (!characters->GetCharacter(id)) {
            engine::Log::Error("PlayerInfo: stored opened character " + engine::FormatInt(id) + " is not in the list");
            continue;
        }
        openCharacters.Set(id, value);
        characters->OpenCharacter(id);
    }
}

void PlayerInfo::WearDefaults() {
    SkinController* catalogue = SkinController::Instance();
    AvatarController::Main()->OpenCharacter(0);
    openCharacters.Set(0, 1);
    if (SkinInfo* dress = catalogue->GetSkin(kDefaultSkin)) {
        dress->shopInfo.isOpened = true;
        for (SkinPartInfo* part : dress->skinParts) {
            part->shopInfo.isOpened = true;
            skinParts.Set(part->skinPartType, part->skinID);
        }
    } else {
        engine::Log::Error(std::string("PlayerInfo: the catalogue has no skin \"") + kDefaultSkin + "\"");
    }
    // Comes after the dress, so the default hair wins if a part of the dress fills the same slot.
    if (SkinPartInfo* hair = catalogue->GetDefaultHair(0)) {
        skinParts.Set(hair->skinPartType, hair->skinID);
        hair->shopInfo.isOpened = true;
    }
}

void PlayerInfo::LoadWornParts() {
    int n = engine::PlayerPrefs::GetInt("skins", -1);
    if (n < 0) return; // never saved: the defaults stay worn
    // A saved count of 0 also gets here, so a player saved with nothing worn stays that way
    // instead of getting the defaults back.
    skinParts.Clear();
    if (n > kWornSlots) {
        engine::Log::Error("PlayerInfo: stored " + engine::FormatInt(n) + " worn parts, there are 4 slots");
        n = kWornSlots;
    }
    SkinController* catalogue = SkinController::Instance();
    for (int i = 0; i < n; ++i) {
        int slot = IntEnc::DeSerializeFromStr(Key("skin_t", i), -1).GetValue();
        int id = IntEnc::DeSerializeFromStr(Key("skin", i), -1).GetValue();
        // A missing entry reads as -1 and is passed over without a log line.
        if (id < 0) continue;
        std::string where = "PlayerInfo: stored worn part " + engine::FormatInt(id);
        // The stored number is checked before the cast, so only a real slot becomes a
        // SkinPartType.
        if (!IsWearableSlot(slot)) {
            engine::Log::Error(where + " is in no slot (" + engine::FormatInt(slot) + ")");
            continue;
        }
        auto type = static_cast<SkinPartType>(slot);
        if (skinParts.ContainsKey(type)) {
            engine::Log::Error(where + " repeats a worn slot; the first is kept");
            continue;
        }
        SkinPartInfo* part = catalogue->GetSkinPart(id);
        if (!part) continue; // logged by the catalogue
        // The catalogue decides where a part belongs: an id stored under another slot is dropped,
        // and that slot stays empty.
        if (part->skinPartType != type) {
            engine::Log::Error(where + " is not worn in slot " + engine::FormatInt(slot));
            continue;
        }
        skinParts.Add(type, id);
    }
}

// ---- save ----

int PlayerInfo::customRoomSize() const {
    // The hook's value wins when it is set; otherwise the value read at load is written back
    // unchanged.
    return ProfileHooks::customRoomSize ? ProfileHooks::customRoomSize() : customRoomSize_;
}

std::string PlayerInfo::customRoomName() const {
    return ProfileHooks::customRoomName ? ProfileHooks::customRoomName() : customRoomName_;
}

void PlayerInfo::Serrialize(bool save) {
    // Before the load the fields hold only their initial values, and saving those would overwrite
    // the stored profile.
    if (!isDeserialize) return;
    engine::PlayerPrefs::SetInt("proomSize", customRoomSize());
    engine::PlayerPrefs::SetString("proomName", customRoomName());
    engine::PlayerPrefs::SetInt("wssd", 1);

    _level.SerializeStr("level");
    SPlayerPrefs::SetFloat("stars", stars);
    SPlayerPrefs::SetInt("levelStarCost", levelStarCost);
    spendsouls.SerializeStr("spendsouls");
    souls.SerializeStr("souls");
    gems.SerializeStr("gems");
    trophy.SerializeStr("trophy");

    SPlayerPrefs::SetInt("openSkins", static_cast<int>(openCharacters.size()));
    int i = 0;
    // The key and the value of one character share the index i. With characters 0 and 7 opened and
    // visited in that order, OpenSkinKey0 holds 0 and OpenSkinKey1 holds 7.
    openCharacters.ForEach([&](int id, const IntEnc& value) {
        SPlayerPrefs::SetInt(Key("OpenSkinKey", i), id);
        value.SerializeStr(Key("OpenSkinValue", i));
        ++i;
    });

    currentCharacter.SerializeStr("currentCharacter");
    currentSkin.SerializeStr("currentSkin");

    // Entries of an earlier, longer save are not erased; the count is what keeps LoadWornParts
    // from reading them.
    engine::PlayerPrefs::SetInt("skins", static_cast<int>(skinParts.size()));
    i = 0;
    skinParts.ForEach([&](SkinPartType slot, const IntEnc& id) {
        IntEnc(static_cast<int>(slot)).SerializeStr(Key("skin_t", i));
        id.SerializeStr(Key("skin", i));
        ++i;
    });

    SkinController::Instance()->Serialize();
    if (ProfileHooks::saveChallenges) ProfileHooks::saveChallenges();
    // Up to here the values are only set in the preferences; a caller that passes false leaves the
    // final Save to a later call.
    if (save) SPlayerPrefs::Save();
}

void PlayerInfo::Save() { SPlayerPrefs::Save(); }

// ---- level and stars ----

int PlayerInfo::StarCostFromCurve(float c) {
    int cost = engine::RoundHalfEven(c);
    // Costs from 51 to 1000 go down to a multiple of 5: 58.6 rounds to 59 and becomes 55, and 51
    // becomes 50. Costs outside that range keep their rounded value, so 1003 stays 1003.
    if (cost >= 51 && cost <= 1000) cost = cost / 5 * 5;
    return cost;
}

int PlayerInfo::GetlevelStarCost(int forLevel) const {
    // Without a configured curve every level costs 3 stars.
    float c = levelCostCurve.length() > 0 ? levelCostCurve.Evaluate(static_cast<float>(forLevel)) : 3.0f;
    return StarCostFromCurve(c);
}

// Adds stars and takes as many levels as they pay for, carrying the rest over. With 2 stars in the
// bar, 5 more and a cost of 3 at each level, the total of 7 pays for two levels (7 to 4, 4 to 1)
// and the bar ends at 1.
void PlayerInfo::AddStarAndSerrialize(float star, bool serialize) {
    if (!std::isfinite(star)) {
        engine::Log::Error("PlayerInfo: a star reward that is not a number is ignored");
        return;
    }
    // A cost of 0 or less counts as 1, so the loop always ends.
    auto costNow = [this] { return std::max(levelStarCost, 1); };
    float total = stars + star;
    int cost = costNow();
    bool gained = false;
    for (;;) {
        // SetLevel empties the bar, so the carried rest is put back at the start of each pass.
        stars = total;
        if (total < static_cast<float>(cost)) break;
        SetLevel(engine::WrapAdd(level(), 1));
        gained = true;
        float rest = std::max(total - static_cast<float>(cost), 0.0f);
        // Near 1000000000 neighbouring floats lie 64 apart, so taking off 3 gives the same number
        // again and the loop would never end.
        if (rest >= total) {
            // So many stars that taking a level's cost no longer changes the float: stop here.
            engine::Log::Error("PlayerInfo: too many stars at once; the bar is emptied");
            stars = 0.0f;
            break;
        }
        total = rest;
        // SetLevel has just changed levelStarCost, so the next level is measured against its own
        // cost.
        cost = costNow();
    }
    _level.SerializeStr("level");
    SPlayerPrefs::SetFloat("stars", stars);
    SPlayerPrefs::SetInt("levelStarCost", levelStarCost);
    // The level and the bar are stored after each accepted reward; the whole profile is written
    // only when a level was gained and the caller wants it.
    if (gained && serialize) Serrialize(true);
}

void PlayerInfo::SetLevel(int nextLevel) {
    // Visits each level left behind, granting the one above it: going from 3 to 5 checks reward3
    // and reward4 and grants levels 4 and 5. The flags outlive a level reset, so climbing again
    // grants nothing twice. A target at or below the current level skips the loop.
    for (int L = level(); L < nextLevel; ++L) {
        std::string key = Key("reward", L);
        if (SPlayerPrefs::GetInt(key, 0) != 0) continue; // granted before
        // Without the challenge system nothing is granted, so nothing is marked: the flag says "given".
        if (!ProfileHooks::grantLevelRewards) continue;
        ProfileHooks::grantLevelRewards(L + 1);
        SPlayerPrefs::SetInt(key, 1);
    }
    _level = nextLevel;
    // Any leftover stars are lost here unless the caller restores them, as AddStarAndSerrialize
    // does.
    stars = 0.0f;
    levelStarCost = GetlevelStarCost(nextLevel);
}

// ---- characters and worn parts ----

bool PlayerInfo::IsCharacterOpened(int characterID) const {
    const IntEnc* v = openCharacters.Find(characterID);
    // Having an entry is not enough: a stored value other than 1 counts as closed.
    return v && *v == 1;
}

void PlayerInfo::UnlockCharacter(int characterID) {
    AvatarController* characters = AvatarController::Main();
    // Checked first, so the profile never records a character through here that the list does not
    // have.
    if (!characters->GetCharacter(characterID)) {
        engine::Log::Error("PlayerInfo: no character " + engine::FormatInt(characterID) + " to unlock");
        return;
    }
    openCharacters.Set(characterID, 1);
    characters->OpenCharacter(characterID);
}

std::vector<int> PlayerInfo::GetSkinParts() const {
    std::vector<int> ids;
    skinParts.ForEach([&](SkinPartType, const IntEnc& id) { ids.push_back(id.GetValue()); });
    return ids;
}

bool PlayerInfo::IsSkinPartOnMe(SkinPartType partType, int skinPartID) const {
    // An empty slot gives false for any id.
    const IntEnc* worn = skinParts.Find(partType);
    return worn && *worn == skinPartID;
}

// ---- reminders and session ----

void PlayerInfo::SendNotification() {
    // Day k-1 of this table belongs to the text NOTIFY_k, so NOTIFY_3 is due after 5 days. Both
    // have to keep six entries.
    static constexpr int kDays[6] = {1, 3, 5, 10, 15, 60};
    std::string name = ProfileHooks::lobbyUserName ? ProfileHooks::lobbyUserName() : std::string();
    // The reminder names the level after the current one: at level 4 the text says 5.
    std::string levelText = engine::FormatInt(engine::WrapAdd(level(), 1));
    LocalizationController* texts = LocalizationController::Instance();
    // Without the localization controller the keys themselves serve as texts.
    std::string title = texts ? texts->GetStr("NOTITY_HEADER") : "NOTITY_HEADER";
    std::vector<std::string> labels;
    std::vector<int64_t> delays;
    for (int k = 1; k <= 6; ++k) {
        std::string key = Key("NOTIFY_", k);
        std::string label = texts ? texts->GetStr(key) : key;
        ReplaceAll(label, "{0}", name);
        ReplaceAll(label, "{1}", levelText);
        labels.push_back(std::move(label));
        // 60 days of milliseconds do not fit 32 bits: the delays are 64-bit.
        delays.push_back(kDays[k - 1] * Notification::day);
    }
    Notification* reminders = Notification::Instance();
    if (!reminders) return;
    // Start and quit both come through here; clearing first replaces the pending reminders instead
    // of adding six more, and counts the delays from now.
    reminders->ClearNotification();
    reminders->BuildOnLockLocalNotification("", title, labels, delays, 0, 0);
}

void PlayerInfo::GAStartSession() {
    if (!startSession) startSession = true;
}

void PlayerInfo::GAEndSession() {
    // Saves only if a session was started and the load has begun.
    if (startSession && isDeserialize) Serrialize(true);
}
