/*
 * Turns the configured skins, parts, default parts and hairs into the lookup tables, shop lists
 * and price tiers that the getters read, and saves and restores which items the player owns.
 * BuildCatalogue comes first, from AfterInitInstance; its tables hold pointers into skinsList,
 * skinPartInfos and undress_, so those records must stay in place afterwards. Ownership lives in
 * each record's shopInfo.isOpened: Deserialize sets it on the built catalogue, and Serialize
 * writes it out as numbered lists. Lookups that find nothing return null.
 */
#include "game/profile/SkinController.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "game/foundation/SPlayerPrefs.h"
#include "game/foundation/SmartLogger.h"
#include "game/profile/AvatarController.h"
#include "game/profile/SavedList.h"

#include <cstdint>
#include <exception>

ENGINE_REGISTER(SkinController);

void SkinController::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("shopPartDefaults", &SkinController::shopPartDefaults)
        .Field("skinPartInfos", &SkinController::skinPartInfos)
        .Field("skinsList", &SkinController::skinsList)
        .Field("hairDatas", &SkinController::hairDatas)
        .Field("normalReduceFactor", &SkinController::normalReduceFactor);
}

void SkinController::AfterInitInstance() {
    BuildCatalogue();
    bodyPartLayer = engine::LayerMask::NameToLayer("BodyParts");
}

namespace {
// The record counts as owned from the start, and its souls price of -1 marks it as an undress
// entry. Serialize walks skinPartInfos, not undress_, so these entries are not written to the
// store.
void MakeUndress(SkinPartInfo& p, int id, SkinPartType slot, SkinPartType excluded) {
    p = SkinPartInfo{};
    p.skinID = id;
    p.skinPartType = slot;
    p.disallowedMask = static_cast<int>(excluded);
    p.showInShop = true;
    p.shopInfo.isOpened = true;
    p.shopInfo.souls = -1;
    p.shopInfo.itemID = id;
}

// Appends part to tier lists costLvl..4, highest first.
void AddToTiers(SkinController::TierLists& tiers, SkinPartInfo* part, SkinController::TierLists* alsoTiers = nullptr) {
    // Tiers are cumulative: a part with costLvl 2 goes into tiers 4, 3 and 2, so tier 2 also
    // offers the parts of tiers 0 and 1. The caller must rule out a negative costLvl, which would
    // run the loop to a negative index.
    for (int i = SkinController::maxCostLvl; i >= part->costLvl; --i) {
        tiers[static_cast<size_t>(i)].push_back(part);
        if (alsoTiers) (*alsoTiers)[static_cast<size_t>(i)].push_back(part);
    }
}
} // namespace

void SkinController::BuildCatalogue() {
    for (int i = 0; i <= maxCostLvl; ++i) {
        hatsCosts[static_cast<size_t>(i)].clear();
        hairsCosts[static_cast<size_t>(i)].clear();
        bodiesCosts[static_cast<size_t>(i)].clear();
        legsCosts[static_cast<size_t>(i)].clear();
    }
    MakeUndress(undress_[0], kUndressHair, SkinPartType::HAIR, SkinPartType::HAT);
    MakeUndress(undress_[1], kUndressBody, SkinPartType::BODY, SkinPartType::BODY);
    MakeUndress(undress_[2], kUndressLegs, SkinPartType::FOOT, SkinPartType::FOOT);
    for (SkinPartInfo& u : undress_) allParts.Set(u.skinID, &u);
    // Pushed before the loop over skinPartInfos, so the undress entry stands ahead of the
    // configured parts in its list.
    hats.push_back(&undress_[0]);
    bodies.push_back(&undress_[1]);
    legs.push_back(&undress_[2]);

    // Skins are registered before the parts because each part finds its parent skin by name in
    // this table.
    for (SkinInfo& skin : skinsList) {
        skin.skinParts.clear();
        skins.Set(skin.shopInfo.name, &skin);
    }

    for (SkinPartInfo& part : skinPartInfos) {
        part.shopInfo.name = part.name;
        part.shopInfo.itemID = part.skinID;
        // Keeps configured parts off the ids from kUndressHair up, where one could take an undress
        // entry's place in allParts.
        if (part.skinID < 0 || part.skinID >= kUndressHair) {
            engine::Log::Error("SkinController: part \"" + part.name + "\" has id " + std::to_string(part.skinID) +
                               ", outside 0..10000; it is left out");
            continue;
        }
        allParts.Set(part.skinID, &part);
        if (!part.parentSkin.empty()) {
            if (SkinInfo** found = skins.Find(part.parentSkin)) {
                SkinInfo* skin = *found;
                // A skin counts as owned only when all of its parts are.
                if (skin->shopInfo.isOpened && !part.shopInfo.isOpened) skin->shopInfo.isOpened = false;
                skin->skinParts.push_back(&part);
                skin->shopInfo.itemID = skin->skinID;
            }
        }
        if (part.showInShop) AddToShopLists(part);
    }

    // GetSkin(int) and Deserialize use a skin's id as an index into this list, so skinID has to
    // equal the skin's position here.
    skinsByID = skins.Values();

    AvatarController* characters = AvatarController::Main();
    // Has to follow the part loop, since each default part is looked up in allParts.
    for (const ShopPartDefaults& d : shopPartDefaults) {
        int charID = characters->GenAvatarID(d.avatarName);
        SkinPartInfo** part = allParts.Find(d.shopPartDefault);
        if (charID < 0 || !part) {
            engine::Log::Error("SkinController: default part " + std::to_string(d.shopPartDefault) + " of \"" +
                               d.avatarName + "\" names no " + (charID < 0 ? "character" : "part"));
            continue;
        }
        shopPartDefaultsByCharID.Set(charID, *part);
    }

    // An exception from the hair data is logged and stops here, so the tables built above remain
    // usable.
    try {
        LoadHairs();
    } catch (const std::exception& e) {
        SmartLogger::Log(std::string("SkinController::Load FAILD ") + e.what());
    }
}

void SkinController::AddToShopLists(SkinPartInfo& part) {
    // A negative costLvl is no error: the part still enters its shop list but no price tier.
    bool tiered = part.costLvl >= 0;
    if (part.costLvl > maxCostLvl) {
        engine::Log::Error("SkinController: part " + std::to_string(part.skinID) + " has tier " +
                           std::to_string(part.costLvl) + ", above the top tier; it is in no tier");
        tiered = false;
    }
    switch (part.skinPartType) {
    case SkinPartType::HAIR:
        hats.push_back(&part);
        hairs.push_back(&part);
        if (tiered) {
            // A hair stands twice in the hat tier of its own level and once in each higher one.
            hatsCosts[static_cast<size_t>(part.costLvl)].push_back(&part);
            AddToTiers(hatsCosts, &part, &hairsCosts);
        }
        break;
    case SkinPartType::HAT:
        hats.push_back(&part);
        if (tiered) AddToTiers(hatsCosts, &part);
        break;
    case SkinPartType::BODY:
        bodies.push_back(&part);
        if (tiered) AddToTiers(bodiesCosts, &part);
        break;
    case SkinPartType::FOOT:
        legs.push_back(&part);
        if (tiered) AddToTiers(legsCosts, &part);
        break;
    default:
        break;
    }
}

void SkinController::LoadHairs() {
    for (const HairData& h : hairDatas) hairDataMap[h.avatarName].Set(h.hairName, h);
}

// The counter moves on only for opened items, so the entries have no gaps, and the count is
// written after them. With parts 4 and 9 opened, spid0 is 4, spid1 is 9 and spid_c is 2; older
// entries past the count are ignored on load.
void SkinController::Serialize() {
    int k = 0;
    for (const SkinPartInfo& part : skinPartInfos)
        if (part.shopInfo.isOpened) SPlayerPrefs::SetInt("spid" + std::to_string(k++), part.skinID);
    SPlayerPrefs::SetInt("spid_c", k);
    k = 0;
    for (const SkinInfo* skin : skinsByID)
        if (skin->shopInfo.isOpened) SPlayerPrefs::SetInt("sfid" + std::to_string(k++), skin->skinID);
    SPlayerPrefs::SetInt("sfid_c", k);
}

// Needs the built catalogue. It only sets flags to true, so an item configured as opened stays
// opened even if the store does not list it. Full skins come from their own list and are not
// worked out again from the restored parts.
void SkinController::Deserialize() {
    // Whole saved lists, each unknown id skipped alone: an item an update removed must not hide those after it.
    int parts = SavedList::Count("spid_c", "spid", "SkinController");
    for (int k = 0; k < parts; ++k) {
        int id = SPlayerPrefs::GetInt(SavedList::EntryKey("spid", k), -1);
        if (SkinPartInfo** part = allParts.Find(id))
            (*part)->shopInfo.isOpened = true;
        else
            engine::Log::Error("SkinController: stored opened part " + std::to_string(id) + " is not in the catalogue");
    }
    int fulls = SavedList::Count("sfid_c", "sfid", "SkinController");
    for (int k = 0; k < fulls; ++k) {
        int pos = SPlayerPrefs::GetInt(SavedList::EntryKey("sfid", k), -1);
        if (pos >= 0 && static_cast<size_t>(pos) < skinsByID.size())
            skinsByID[static_cast<size_t>(pos)]->shopInfo.isOpened = true;
        else
            engine::Log::Error("SkinController: stored opened skin " + std::to_string(pos) +
                               " is not in the catalogue");
    }
}

SkinInfo* SkinController::GetSkin(const std::string& skinName) {
    SkinInfo** found = skins.Find(skinName);
    return found ? *found : nullptr;
}

SkinInfo* SkinController::GetSkin(int skinID) {
    if (skinID >= 0 && static_cast<size_t>(skinID) < skinsByID.size()) return skinsByID[static_cast<size_t>(skinID)];
    engine::Log::Error("SkinController: no skin " + std::to_string(skinID));
    return nullptr;
}

SkinPartInfo* SkinController::GetSkinPart(int partID) {
    if (SkinPartInfo** found = allParts.Find(partID)) return *found;
    engine::Log::Error("SkinController: no skin part " + std::to_string(partID));
    return nullptr;
}

SkinPartInfo* SkinController::GetDefaultHair(int charID) {
    SkinPartInfo** found = shopPartDefaultsByCharID.Find(charID);
    return found ? *found : nullptr;
}

SkinPartInfo* SkinController::At(const std::vector<SkinPartInfo*>& list, int i) {
    if (i >= 0 && static_cast<size_t>(i) < list.size()) return list[static_cast<size_t>(i)];
    engine::Log::Error("SkinController: no shop entry " + std::to_string(i));
    return nullptr;
}

// A tier out of range counts as empty, so a loop over its size does nothing; TierAt logs that
// case.
int SkinController::TierSize(const TierLists& tiers, int c) {
    if (c < 0 || c > maxCostLvl) return 0;
    return static_cast<int>(tiers[static_cast<size_t>(c)].size());
}

SkinPartInfo* SkinController::TierAt(const TierLists& tiers, int i, int c) {
    if (c < 0 || c > maxCostLvl) {
        engine::Log::Error("SkinController: no price tier " + std::to_string(c));
        return nullptr;
    }
    return At(tiers[static_cast<size_t>(c)], i);
}

// Returns the part itself when the id exists, otherwise the next one found while wrapping. With 10
// entries in allParts and id 25 absent, the search goes on at 26 % 10 = 6, then 7, 8, 9, 0 and so
// on; from -3 it tries -2, -1, then 0. The 64-bit id keeps the + 1 from overflowing at the largest
// int.
SkinPartInfo* SkinController::GetSkinPartSkipPaid(int partID) {
    int64_t n = static_cast<int64_t>(allParts.size());
    // An empty catalogue must leave here, or the modulo below would divide by zero.
    if (n == 0) return nullptr;
    // Stepping (id + 1) mod n with the sign of id: a negative start climbs to 0 first, then at most n more
    // steps visit every id below n. Bounded so a catalogue with no such id ends with none.
    int64_t id = partID;
    for (int64_t step = 0; step <= 2 * n + 1; ++step) {
        if (id >= INT32_MIN && id <= INT32_MAX)
            if (SkinPartInfo** found = allParts.Find(static_cast<int>(id))) return *found;
        id = (id + 1) % n;
    }
    return nullptr;
}
