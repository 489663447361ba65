#pragma once

// The race screen over a race: the race menu built as the game builds it, a small ability catalogue with
// drawn icons, the local racer, and (for pictures) a level behind it.
#include "tests/race/LevelFixture.h"

#include "engine/core/Reflect.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/foundation/LocalizationController.h"
#include "game/menus/AbstractMenu.h"
#include "game/menus/GameMenu.h"
#include "game/menus/RaceScreenBuilder.h"
#include "game/menus/TutorShow.h"
#include "game/racers/TapController.h"
#include "game/racers/abilities/AbilitiesController.h"
#include "game/racers/abilities/Ability.h"
#include "tests/support/ReferenceImage.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

// An ability that counts its uses.
class CountingAbility : public Ability {
    ENGINE_CLASS(CountingAbility, Ability)

public:
    static inline int actions = 0;
    void MakeAction() override { ++actions; }
    static void Reflect(engine::ClassBuilder<engine::Component>&) {}
};

class RaceScreenFixture : public LevelFixture {
protected:
    void SetUp() override {
        // A fresh store per run: the shared temporary folder keeps what other runs saved.
        dataDir_ = std::filesystem::path(::testing::TempDir()) / ("race-screen-" + std::to_string(::getpid()));
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        ::setenv("RUNNER_DATA_DIR", dataDir_.c_str(), 1);
        LevelFixture::SetUp();
        AbstractMenu::ClearRegistry();
        TapController::useAbility = nullptr;
        engine::Input::Reset();
        engine::Screen::SetResolution(1280, 720);
        CountingAbility::actions = 0;
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        AbstractMenu::ClearRegistry();
        TapController::useAbility = nullptr;
        LevelFixture::TearDown();
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dataDir_);
    }
    std::filesystem::path dataDir_;

    // A catalogue of n abilities named A0, A1 ... with drawn icons.
    static void Catalogue(int n) {
        static const char* icons[] = {"Bolt", "Heart", "Star", "Gem", "Soul", "Trophy", "Coin", "Lock"};
        AbilitiesController* catalogue = AbilitiesController::Instance();
        catalogue->abilities.clear();
        for (int i = 0; i < n; ++i) {
            engine::GameObject* go = engine::GameObject::CreateTemplate("A" + std::to_string(i));
            auto* a = go->AddComponent<CountingAbility>();
            a->abilityID = i;
            a->abilityInfo.name = "A" + std::to_string(i);
            a->abilityInfo.icon = engine::Sprite::Find(icons[i % 8]);
            a->abilityInfo.statusIcon = engine::Sprite::Find(icons[i % 8]);
            catalogue->abilities.emplace_back(a);
        }
    }
    // A held ability of the local racer, as a pick-up gives it.
    static Ability* Give(CharAvatar* me, int id = 0) {
        engine::GameObject* go = engine::GameObject::Create("Held");
        auto* a = go->AddComponent<CountingAbility>();
        a->abilityInfo.name = "A" + std::to_string(id);
        a->abilityInfo.icon = engine::Sprite::Find("Bolt");
        a->owner = me;
        me->myAbility = a;
        return a;
    }
    GameMenu* MakeMenu() {
        GameMenu* menu = racescreen::BuildGameMenu();
        menu->gameObject()->SetActive(true);
        AbstractMenu::RegisterMenu(menu);
        menu->Show();
        return menu;
    }
    CharAvatar* Me() {
        CharAvatar* me = Runner("Me", {0, 0}, true);
        me->photonID = 1;
        me->place = 1;
        return me;
    }
    static void Shot(const std::string& name) {
        testsupport::ExpectMatchesReference(engine::ScreenCapture::CaptureScreenshotAsTexture(),
                                            "tests/race/reference/hud_" + name + ".png", "hud_" + name + ".png");
    }
};
