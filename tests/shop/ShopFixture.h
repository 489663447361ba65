/*
 * Prepares a complete small shop for each test: a character template, a catalogue of parts and
 * skins, and a player with an empty wallet, all on a temporary data folder. SetUp clears what
 * earlier tests left, opens the preferences and fixes the device id before it creates the game
 * objects. Tests then set balances with Wallet, adjust prices through PartInfo and read the outfit
 * with Worn. TearDown resets the world before it closes the preferences.
 */
#pragma once

// A small catalogue built in code on a fresh store, with the shipped content for pop-ups and texts:
//   characters  0 Ann (free, "Dress00", hair HairAnn)   1 Bob (400 souls, "BobSet", hair HairBob)
//               2 Cid (free, nothing attached)           3 Dan (2 gems, level 4)
//   parts       0 HairAnn (hair, everyone)   1 HairBob (hair, Bob)   2 HelmBob (hat hiding hair, Bob, "BobSet")
//               3 BodyBob (body, Bob, "BobSet")   4 Cap (hat, Ann and Bob, "Party")
//               5 Shirt (body, everyone, "Party")   6 Tee (body, Ann, "Dress00")   7 Crown (hat, level 5)
//               8 Jeans (legs, everyone) and the undress entries 10001-10003
//   skins       0 "Dress00" (Tee)   1 "BobSet"   2 "Party"   3 "Gold" (2 gems, level 3, hidden)
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/services/DeviceId.h"
#include "engine/services/LocalNotifications.h"
#include "game/foundation/LocalizationController.h"
#include "game/menus/AbstractMenu.h"
#include "game/profile/AvatarController.h"
#include "game/profile/PlayerInfo.h"
#include "game/profile/ProfileHooks.h"
#include "game/profile/SkinController.h"
#include "tests/prefs/PrefsTestFolder.h"
#include "tests/support/GameReset.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

class ShopTest : public ::testing::Test {
public:
    static constexpr int kAnn = 0, kBob = 1, kCid = 2, kDan = 3;
    // These ids double as positions in skinPartInfos, which MakeCatalogue indexes with kCrown. A
    // new part has to keep id and position equal.
    static constexpr int kHairAnn = 0, kHairBob = 1, kHelmBob = 2, kBodyBob = 3, kCap = 4, kShirt = 5, kTee = 6,
                         kCrown = 7, kJeans = 8;
    static constexpr int kDress = 0, kBobSet = 1, kParty = 2, kGold = 3;

protected:
    void SetUp() override {
        ::setenv("RUNNER_DATA_DIR", folder.Path().c_str(), 1);
        // The reset comes first, so that nothing created below is swept away with the remains of
        // the previous test.
        testsupport::ResetGameWorldQuietly();
        ProfileHooks::Reset();
        AbstractMenu::ClearRegistry();
        // A static value, which would otherwise carry over from one test to the next.
        PlayerInfo::gemsToSoul = 0;
        engine::PlayerPrefs::Open(folder.Path());
        engine::DeviceId::Override("phone-shop");
        engine::Screen::SetResolution(1280, 720);
        // The character template is registered before the catalogue and the profile are activated,
        // so it can already be found when they start.
        MakeCharacters();
        catalogue = MakeCatalogue();
        player = MakeProfile();
        LocalizationController::Instance(); // English
    }
    void TearDown() override {
        testsupport::ResetGameWorld();
        AbstractMenu::ClearRegistry();
        engine::DeviceId::ClearOverride();
        engine::PlayerPrefs::Close();
        engine::LocalNotifications::Close();
        ::unsetenv("RUNNER_DATA_DIR");
        engine::Log::SetEcho(true);
    }

    // One name serves as both the character's key and its displayed name. The gems argument goes
    // into gemsBoost.
    static CharShopInfo Character(const std::string& name, int souls, int gems, const std::string& skin, int level) {
        CharShopInfo c;
        c.defaultViewCharacter = name;
        c.dispayedName = name;
        c.souls = souls;
        c.gemsBoost = gems;
        c.skinAttached = skin;
        c.level = level;
        return c;
    }
    static void MakeCharacters() {
        engine::GameObject* t = engine::GameObject::CreateTemplate("AvatarController");
        // List order gives the character indices, from Ann at 0 to Dan at 3, and must agree with
        // kAnn to kDan.
        t->AddComponent<AvatarController>()->charAvatars = {
            Character("Ann", 0, 0, "Dress00", 0), Character("Bob", 400, 0, "BobSet", 0), Character("Cid", 0, 0, "", 0),
            Character("Dan", 0, 2, "", 4)};
        engine::Resources::Add(AvatarController::kTemplatePath, t);
    }
    // fits lists who can wear the part: each name gets an entry in partsByCharacter, and a
    // character left out has none. An empty parent means the part belongs to no skin.
    static SkinPartInfo Part(int id, const std::string& name, SkinPartType slot, const std::string& parent, int souls,
                             std::initializer_list<const char*> fits, int mask = 0) {
        SkinPartInfo p;
        p.skinID = id;
        p.name = name;
        p.shopInfo.name = name;
        p.skinPartType = slot;
        p.parentSkin = parent;
        p.disallowedMask = mask;
        p.shopInfo.souls = souls;
        for (const char* who : fits) {
            SkinPartInfo::CharParts pieces;
            pieces.avatar = who;
            p.partsByCharacter.Add(who, pieces);
        }
        return p;
    }
    // Sets only the id and the names; price, level and visibility keep their defaults until
    // MakeCatalogue changes them for Gold.
    static SkinInfo Skin(int id, const std::string& shopName) {
        SkinInfo s;
        s.skinID = id;
        s.skinName = shopName;
        s.shopInfo.name = shopName;
        return s;
    }
    static SkinController* MakeCatalogue() {
        engine::GameObject* go = engine::GameObject::Create("SkinController");
        // The object stays inactive while the component is added and its lists are filled, so
        // activation at the end works on a complete catalogue.
        go->SetActive(false);
        auto* c = go->AddComponent<SkinController>();
        using T = SkinPartType;
        // Naming the list keeps its underlying array alive for all the Part calls that use it.
        const auto all = {"Ann", "Bob", "Cid", "Dan"};
        c->skinPartInfos = {Part(kHairAnn, "HairAnn", T::HAIR, "", 0, all),
                            Part(kHairBob, "HairBob", T::HAIR, "", 150, {"Bob"}),
                            Part(kHelmBob, "HelmBob", T::HAT, "BobSet", 300, {"Bob"}, 1),
                            Part(kBodyBob, "BodyBob", T::BODY, "BobSet", 200, {"Bob"}),
                            Part(kCap, "Cap", T::HAT, "Party", 100, {"Ann", "Bob"}),
                            Part(kShirt, "Shirt", T::BODY, "Party", 250, all),
                            Part(kTee, "Tee", T::BODY, "Dress00", 0, {"Ann"}),
                            Part(kCrown, "Crown", T::HAT, "", 300, all),
                            Part(kJeans, "Jeans", T::FOOT, "", 120, all)};
        // Set afterwards because Part takes no level. Crown ends up needing level 5 as well as 300
        // souls.
        c->skinPartInfos[kCrown].shopInfo.level = 5;
        c->skinsList = {Skin(kDress, "Dress00"), Skin(kBobSet, "BobSet"), Skin(kParty, "Party"), Skin(kGold, "Gold")};
        // Gold alone costs gems, two of them, and it is the one skin kept out of the shop view.
        c->skinsList[kGold].shopInfo.gemsBoost = 2;
        c->skinsList[kGold].shopInfo.level = 3;
        c->skinsList[kGold].showInShop = false;
        // Only Ann and Bob have a default hair entry; Cid and Dan cover the case without one.
        c->shopPartDefaults = {{"Ann", kHairAnn}, {"Bob", kHairBob}};
        go->SetActive(true);
        return c;
    }
    static PlayerInfo* MakeProfile() {
        engine::GameObject* go = engine::GameObject::Create("PlayerInfo");
        go->SetActive(false);
        auto* p = go->AddComponent<PlayerInfo>();
        go->SetActive(true);
        // Zeroed after activation, so any starting balance given while the component wakes up is
        // overwritten.
        p->souls = 0;
        p->gems = 0;
        return p;
    }

    // Replaces both balances rather than adding to them; Wallet(400, 0) is exactly the price of
    // Bob.
    void Wallet(int souls, int gems) {
        player->souls = souls;
        player->gems = gems;
    }
    // Returns a reference into the live catalogue, so a change made through it holds for the rest
    // of the test. The id must exist, since the lookup result is dereferenced directly.
    ShopInfo& PartInfo(int id) { return catalogue->GetSkinPart(id)->shopInfo; }
    // Gives the id of the part worn in the slot, or -1 when the slot has no entry; -1 cannot be
    // confused with HairAnn, whose id is 0.
    int Worn(SkinPartType slot) const {
        IntEnc v;
        return player->skinParts.TryGetValue(slot, v) ? v.GetValue() : -1;
    }

    // As a member, the folder exists before SetUp runs and outlasts TearDown, so the stores are
    // closed while it is still there.
    PrefsTestFolder folder;
    // Both pointers refer to components that belong to game objects; use them only between SetUp
    // and the world reset in TearDown.
    SkinController* catalogue = nullptr;
    PlayerInfo* player = nullptr;
};
