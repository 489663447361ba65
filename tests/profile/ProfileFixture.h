#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/DeviceId.h"
#include "engine/services/LocalNotifications.h"
#include "game/foundation/IntEnc.h"
#include "game/foundation/SPlayerPrefs.h"
#include "game/profile/AvatarController.h"
#include "game/profile/PlayerInfo.h"
#include "game/profile/ProfileHooks.h"
#include "game/profile/SkinController.h"

#include "tests/prefs/PrefsTestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "tests/support/GameReset.h"

// A small catalogue, built in code, on a fresh store:
//   characters  0 Ann (free), 1 Bob (500 souls, skin "Dress01"), 2 Cid (2 gems, no default hair)
//   parts       0 HairAnn (hair, Ann's default)   1 HairBob (hair, Bob's default)   2 HairWild (hair)
//               3 BodyAnn, 4 LegsAnn ("Dress00")  5 Helm (hat hiding hair, "Dress01")  6 BodyBob ("Dress01")
//               7 Cap (hat)   8 Robe (body that covers the legs)   9 LegsJeans
//   skins       0 "Dress00", 1 "Dress01"
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clean();
        engine::Log::Clear();
        engine::Log::SetEcho(false);
        // The shipped settings (the secure store's secret) are read before the content folder moves.
        engine::Settings::Has("secure.secret");
        if (!shippedContent) {
            std::filesystem::create_directories(folder.Path() + "/content/Resources");
            ::setenv("RUNNER_CONTENT_DIR", (folder.Path() + "/content").c_str(), 1);
        }
        ::setenv("RUNNER_DATA_DIR", folder.Path().c_str(), 1); // reminders are kept there
        engine::PlayerPrefs::Open(folder.Path());
        engine::DeviceId::Override("phone-a");
    }
    void TearDown() override {
        Clean();
        engine::DeviceId::ClearOverride();
        engine::PlayerPrefs::Close();
        engine::LocalNotifications::Close();
        ::unsetenv("RUNNER_CONTENT_DIR");
        ::unsetenv("RUNNER_DATA_DIR");
        engine::Log::SetEcho(true);
    }
    static void Clean() {
        testsupport::ResetGameWorld();
        ProfileHooks::Reset();
        PlayerInfo::gemsToSoul = 0;
    }

    // ---- the catalogue ----
    static CharShopInfo Character(const std::string& name, int souls, int gems, const std::string& skin = "") {
        CharShopInfo c;
        c.defaultViewCharacter = name;
        c.souls = souls;
        c.gemsBoost = gems;
        c.skinAttached = skin;
        return c;
    }
    static SkinPartInfo Part(int id, const std::string& name, SkinPartType slot, const std::string& parent = "",
                             int mask = 0, int costLvl = 0) {
        SkinPartInfo p;
        p.skinID = id;
        p.name = name;
        p.skinPartType = slot;
        p.parentSkin = parent;
        p.disallowedMask = mask;
        p.costLvl = costLvl;
        p.shopInfo.souls = 100 * (id + 1);
        return p;
    }
    static SkinInfo Skin(int id, const std::string& shopName) {
        SkinInfo s;
        s.skinID = id;
        s.shopInfo.name = shopName;
        return s;
    }

    // Registers the character list's template.
    static void MakeCharacters(std::vector<CharShopInfo> characters) {
        engine::GameObject* t = engine::GameObject::CreateTemplate("AvatarController");
        t->AddComponent<AvatarController>()->charAvatars = std::move(characters);
        engine::Resources::Add(AvatarController::kTemplatePath, t);
    }
    static void MakeCharacters() {
        MakeCharacters(
            {Character("Ann", 0, 0, "Dress00"), Character("Bob", 500, 0, "Dress01"), Character("Cid", 0, 2)});
    }

public:
    static constexpr int kHairAnn = 0, kHairBob = 1, kHairWild = 2, kBodyAnn = 3, kLegsAnn = 4, kHelm = 5, kBodyBob = 6,
                         kCap = 7, kRobe = 8, kLegsJeans = 9;

protected:
    static std::vector<SkinPartInfo> Parts() {
        using T = SkinPartType;
        return {Part(kHairAnn, "HairAnn", T::HAIR),
                Part(kHairBob, "HairBob", T::HAIR),
                Part(kHairWild, "HairWild", T::HAIR),
                Part(kBodyAnn, "BodyAnn", T::BODY, "Dress00"),
                Part(kLegsAnn, "LegsAnn", T::FOOT, "Dress00"),
                Part(kHelm, "Helm", T::HAT, "Dress01", 1),
                Part(kBodyBob, "BodyBob", T::BODY, "Dress01"),
                Part(kCap, "Cap", T::HAT),
                Part(kRobe, "Robe", T::BODY, "", 8),
                Part(kLegsJeans, "LegsJeans", T::FOOT)};
    }

    // The catalogue manager on a scene object, set up with the given configuration.
    static SkinController* MakeCatalogue(const std::function<void(SkinController&)>& configure) {
        engine::GameObject* go = engine::GameObject::Create("SkinController");
        go->SetActive(false);
        auto* c = go->AddComponent<SkinController>();
        configure(*c);
        go->SetActive(true);
        return c;
    }
    static SkinController* MakeCatalogue() {
        if (!engine::Resources::Load(AvatarController::kTemplatePath)) MakeCharacters();
        return MakeCatalogue([](SkinController& c) {
            c.skinPartInfos = Parts();
            c.skinsList = {Skin(0, "Dress00"), Skin(1, "Dress01")};
            c.shopPartDefaults = {{"Ann", kHairAnn}, {"Bob", kHairBob}};
        });
    }

    // The profile on a scene object; its set-up loads it.
    static PlayerInfo* MakeProfile(const std::function<void(PlayerInfo&)>& configure = {}) {
        engine::GameObject* go = engine::GameObject::Create("PlayerInfo");
        go->SetActive(false);
        auto* p = go->AddComponent<PlayerInfo>();
        if (configure) configure(*p);
        go->SetActive(true);
        return p;
    }
    // Catalogue and profile as a run starts them.
    static PlayerInfo* StartRun() {
        MakeCatalogue();
        return MakeProfile();
    }
    // Ends the run as a process exit does (the store is committed), then starts the next one.
    PlayerInfo* Restart() {
        Clean();
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Open(folder.Path());
        return StartRun();
    }

    static int Masked(const std::string& key, int fallback = -12345) {
        return IntEnc::DeSerializeFromStr(key, fallback).GetValue();
    }
    static bool LoggedError(const std::string& part) { return engine::Log::Contains(part); }

    PrefsTestFolder folder;
    bool shippedContent = false; // true: the game's own content; false: an empty content folder
};
