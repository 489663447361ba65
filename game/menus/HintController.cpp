/*
 * Keeps maps from item id to a seen flag for characters, skins, hats, bodies and legs, and counts
 * the unseen entries as shop hints. Calculate rebuilds the maps from the answers of
 * CheckPriceNoBuy, the Delete methods mark entries seen and lower the counts, and updateMask
 * records which tabs and card groups have changed. The maps go to PlayerPrefs on loss of focus or
 * pause; AfterInitInstance reads them back and needs both catalogues for its limits.
 */
#include "game/menus/HintController.h"

#include "engine/core/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/foundation/SmartLogger.h"
#include "game/menus/CardPanel.h"
#include "game/menus/SkinPanel.h"
#include "game/profile/AvatarController.h"
#include "game/profile/SkinController.h"
#include "game/race/GameController.h"

#include <algorithm>

ENGINE_REGISTER(HintController);

void HintController::Reflect(engine::ClassBuilder<engine::Component>&) {}

void HintController::AfterInitInstance() { DeSerialize(); }

void HintController::OnApplicationFocus(bool focused) {
    if (!focused) Serialize();
}

void HintController::OnApplicationPause(bool paused) {
    if (paused) Serialize();
}

// A set bit means up to date. A combined mask is dirty when one of its bits is missing: for mask 6
// and updateMask 2, the overlap is 2, not 6, so the answer is true.
bool HintController::IsDirty(UpdateMask mask) const {
    const int32_t m = static_cast<int32_t>(mask);
    return (updateMask & m) != m;
}

void HintController::Clear(UpdateMask mask) { updateMask |= static_cast<int32_t>(mask); }

void HintController::SetDirty(UpdateMask mask) { updateMask &= ~static_cast<int32_t>(mask); }

// Does nothing during GAME_PLAY, so maps and counts keep their last values through a race.
void HintController::Calculate() {
    if (GameController::IsExist() && GameController::Instance()->gameState == GameController::GameState::GAME_PLAY)
        return;
    needToSerialize = true;
    updateMask = 0;
    CharacterCalculate();
    PartsCalculate();
}

void HintController::CharacterCalculate() {
    needToSerialize = true;
    SetDirty(UpdateMask::CHARACTER_TAB);
    SetDirty(UpdateMask::CHARACTER_CARDS);
    // Starting empty drops earlier seen marks, so a character with a nonzero CheckPriceNoBuy
    // becomes a hint again.
    allertCharacters.Clear();
    for (CharShopInfo& character : AvatarController::Main()->charAvatars) {
        const CharShopInfo shop = CardPanel::CharacterBundle(character, true);
        allertCharacters.Set(shop.itemID, CardPanel::CheckPriceNoBuy(shop) == 0);
    }
    charCount = GetCharactersTabHints();
}

void HintController::PartsCalculate() {
    needToSerialize = true;
    for (UpdateMask m : {UpdateMask::PARTS_TAB, UpdateMask::SKIN_SUBTAB, UpdateMask::HAT_SUBTAB,
                         UpdateMask::BODY_SUBTAB, UpdateMask::LEGS_SUBTAB})
        SetDirty(m);
    allertSkins.Clear();
    allertHats.Clear();
    allertBody.Clear();
    allertLegs.Clear();
    SkinController* catalogue = SkinController::Instance();
    for (int k = 0; k < catalogue->FullSkinCount(); ++k) {
        SkinInfo* skin = catalogue->GetSkin(k);
        // Keyed by the skin's own id, which is what the skin cards ask for.
        if (!skin || allertSkins.ContainsKey(skin->shopInfo.itemID)) continue;
        // A skin is stored only when it earns a hint; Unseen answers false for an absent id just
        // as for a seen one.
        const ShopInfo shop = SkinPanel::SkinBundle(*skin, true);
        if (skin->showInShop && CardPanel::CheckPriceNoBuy(shop) != 0) allertSkins.Set(shop.itemID, false);
    }
    // The id list is fetched on the first pass and reused by later ones.
    if (!partsKeyTaken_) {
        allPartsKey = catalogue->GetAllPartsKey();
        partsKeyTaken_ = true;
    }
    for (int id : allPartsKey) {
        SkinPartInfo* part = catalogue->GetSkinPart(id);
        if (!part) continue;
        part->shopInfo.FixPrice(part->shopInfo);
        switch (part->skinPartType) {
        case SkinPartType::HAIR:
        case SkinPartType::HAT:
            CheckAllertArray(allertHats, part->shopInfo);
            break;
        case SkinPartType::BODY:
            CheckAllertArray(allertBody, part->shopInfo);
            break;
        case SkinPartType::FOOT:
            CheckAllertArray(allertLegs, part->shopInfo);
            break;
        default:
            break;
        }
    }
    skinsCount = GetSkinTabHints();
    hatCount = GetHatTabHints();
    bodyCount = GetBodyTabHints();
    legsCount = GetLegsTabHints();
    // The total must follow the four counts it adds: 2, 1, 0 and 3 give 6.
    partsCount = skinsCount + hatCount + bodyCount + legsCount;
}

// A result of 0 is stored as already seen and raises no hint; any other result is stored as
// unseen.
void HintController::CheckAllertArray(Allerts& array, const ShopInfo& si) {
    array.Set(si.itemID, CardPanel::CheckPriceNoBuy(si) == 0);
}

bool HintController::Unseen(const Allerts& a, int id) {
    const bool* seen = a.Find(id);
    return seen && !*seen;
}

int HintController::CountUnseen(const Allerts& a) {
    int n = 0;
    a.ForEach([&](int, bool seen) { n += seen ? 0 : 1; });
    return n;
}

// True only on the change from unseen to seen, so callers lower a count once per item; an unknown
// id changes nothing.
bool HintController::MarkSeen(Allerts& a, int id) {
    bool* seen = a.Find(id);
    if (!seen || *seen) return false;
    *seen = true;
    return true;
}

void HintController::DeleteCharactersHint(int characterID) {
    if (MarkSeen(allertCharacters, characterID)) charCount = std::max(0, charCount - 1);
    SetDirty(UpdateMask::CHARACTER_TAB);
    SetDirty(UpdateMask::CHARACTER_CARDS);
}

// The tab's count and the parts total fall together, and neither goes below zero. The dirty bits
// are set even when no mark changed.
void HintController::DeleteSkinHint(int pid) {
    if (MarkSeen(allertSkins, pid)) {
        partsCount = std::max(0, partsCount - 1);
        skinsCount = std::max(0, skinsCount - 1);
    }
    SetDirty(UpdateMask::PARTS_TAB);
    SetDirty(UpdateMask::SKIN_SUBTAB);
}

// Serves hair ids as well, since PartsCalculate files both types in allertHats.
void HintController::DeleteHatHint(int pid) {
    if (MarkSeen(allertHats, pid)) {
        partsCount = std::max(0, partsCount - 1);
        hatCount = std::max(0, hatCount - 1);
    }
    SetDirty(UpdateMask::PARTS_TAB);
    SetDirty(UpdateMask::HAT_SUBTAB);
}

void HintController::DeleteBodyHint(int pid) {
    if (MarkSeen(allertBody, pid)) {
        partsCount = std::max(0, partsCount - 1);
        bodyCount = std::max(0, bodyCount - 1);
    }
    SetDirty(UpdateMask::PARTS_TAB);
    SetDirty(UpdateMask::BODY_SUBTAB);
}

void HintController::DeleteLegsHint(int pid) {
    if (MarkSeen(allertLegs, pid)) {
        partsCount = std::max(0, partsCount - 1);
        legsCount = std::max(0, legsCount - 1);
    }
    SetDirty(UpdateMask::PARTS_TAB);
    SetDirty(UpdateMask::LEGS_SUBTAB);
}

void HintController::DeleteCharactersHintAll() {
    // The keys are copied first, so the map is not written while it is being walked.
    std::vector<int> ids = allertCharacters.Keys();
    for (int id : ids) allertCharacters.Set(id, true);
    charCount = 0;
    SetDirty(UpdateMask::CHARACTER_TAB);
    SetDirty(UpdateMask::CHARACTER_CARDS);
}

// Two entries, 7 seen and then 9 unseen, under "hc_ha" give _c = 2, _k0 = 7, _v0 = 1, _k1 = 9, _v1
// = 0. Pairs left from a longer earlier save stay stored, but Read stops at the count.
void HintController::Write(const Allerts& a, const std::string& prefix) {
    engine::PlayerPrefs::SetInt(prefix + "_c", static_cast<int>(a.size()));
    int i = 0;
    a.ForEach([&](int id, bool seen) {
        engine::PlayerPrefs::SetInt(prefix + "_k" + std::to_string(i), id);
        engine::PlayerPrefs::SetInt(prefix + "_v" + std::to_string(i), seen ? 1 : 0);
        ++i;
    });
}

void HintController::Read(Allerts& a, const std::string& prefix, int limit) {
    a.Clear();
    int count = engine::PlayerPrefs::GetInt(prefix + "_c", 0);
    // The stored count is bounded before it drives the loop: with a limit of 40, 500 becomes 40
    // and -3 becomes 0.
    if (count < 0 || count > limit) {
        SmartLogger::LogError("HintController: saved count " + std::to_string(count) + " under " + prefix +
                              " held to 0.." + std::to_string(limit));
        count = std::clamp(count, 0, limit);
    }
    for (int i = 0; i < count; ++i) {
        const int id = engine::PlayerPrefs::GetInt(prefix + "_k" + std::to_string(i), 0);
        a.Set(id, engine::PlayerPrefs::GetInt(prefix + "_v" + std::to_string(i), 0) == 1);
    }
}

void HintController::Serialize() {
    // Focus loss and pause can both arrive for one switch away; the lowered flag lets the second
    // call return without writing again.
    if (!needToSerialize) return;
    needToSerialize = false;
    Write(allertCharacters, "hc_ac");
    Write(allertSkins, "hc_sk");
    Write(allertHats, "hc_ha");
    Write(allertBody, "hc_bd");
    Write(allertLegs, "hc_le");
}

void HintController::DeSerialize() {
    const int characters = AvatarController::Main()->Count();
    SkinController* catalogue = SkinController::Instance();
    const int skins = catalogue->FullSkinCount();
    const int parts = catalogue->FullSkinPartCount(0);
    // These prefixes must match the ones in Serialize, or the saved marks are not found.
    Read(allertCharacters, "hc_ac", characters);
    Read(allertSkins, "hc_sk", skins);
    Read(allertHats, "hc_ha", parts);
    Read(allertBody, "hc_bd", parts);
    Read(allertLegs, "hc_le", parts);
}
