#pragma once

// The abilities as a race has them: the shipped catalogue, a level whose view takes in the road, the
// client in its local room (abilities are networked objects), racers of the roster moved by the test.

#include "tests/race/LevelFixture.h"

#include "engine/core/Random.h"
#include "engine/net/PhotonView.h"
#include "game/racers/abilities/AbilitiesController.h"
#include "game/racers/abilities/Ability.h"
#include "game/racers/abilities/AbilitySync.h"

#include <functional>
#include <map>
#include <string>
#include <tuple>

class AbilitiesFixture : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        EnterOfflineRoom();
        level = MakeLevel();
        GameController::Instance()->gameState = GameController::GameState::GAME_PLAY; // trails fly in a race
        catalogue = AbilitiesController::Instance();
        engine::Random::InitState(engine::Random::kTestSeed);
        ChallengeEvents::addMData = [this](ChallengeEvents::Kind kind, int value, int value2) {
            events.emplace_back(static_cast<int>(kind), value, value2);
        };
        RaceScreen::addKillLine = [this](const std::string& who, const std::string& what, const std::string& whom,
                                         int status) {
            killLines.push_back(who + "|" + what + "|" + whom + "|" + std::to_string(status));
        };
    }

    void TearDown() override {
        ChallengeEvents::Reset();
        RaceScreen::Reset();
        LevelFixture::TearDown();
    }

    // A racer of the roster with a marked collider (so pick-ups, traps and balls see it).
    CharAvatar* Rival(const std::string& name, engine::Vector2 at, bool local = false, bool bot = false) {
        CharAvatar* r = Runner(name, at, local, bot);
        if (!r->GetComponent<engine::BoxCollider2D>()) {
            auto* box = r->gameObject()->AddComponent<engine::BoxCollider2D>();
            box->SetSize({0.4f, 0.95f});
            box->SetOffset({0.0f, 0.475f});
        }
        if (!r->GetComponent<CharSuppColliderData>())
            r->gameObject()->AddComponent<CharSuppColliderData>()->myCharAvatar = r;
        r->photonLobbyData.userNameText = name;
        r->immortalPeriod = 0.0f;
        return r;
    }
    // The named ability made for the racer and held by it.
    Ability* Give(CharAvatar* racer, const std::string& name) {
        Ability* a = catalogue->GetAbilityByID(catalogue->GetAbilityID(name), racer->photonID);
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    template <class T> T* Use(CharAvatar* racer, const std::string& name) {
        auto* a = dynamic_cast<T*>(Give(racer, name));
        if (a) a->MakeAction();
        return a;
    }
    bool HasEvent(ChallengeEvents::Kind kind, int value, int value2) const {
        for (const auto& [k, v, v2] : events)
            if (k == static_cast<int>(kind) && v == value && v2 == value2) return true;
        return false;
    }
    int Events(ChallengeEvents::Kind kind, int value2 = -1) const {
        int n = 0;
        for (const auto& [k, v, v2] : events)
            if (k == static_cast<int>(kind) && (value2 < 0 || v2 == value2)) n += v;
        return n;
    }
    static void RunFor(float seconds) {
        const float until = engine::Time::time() + seconds;
        while (engine::Time::time() < until - 1e-4f) Frames();
    }
    static bool LogHas(const std::string& part) {
        for (const auto& e : engine::Log::Entries())
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    }

    Level* level = nullptr;
    AbilitiesController* catalogue = nullptr;
    std::vector<std::tuple<int, int, int>> events;
    std::vector<std::string> killLines;
};
