#pragma once

// A racer on its own: a level without a road whose view covers the road, this client's racer with a
// dynamic body on a world without gravity (so only the state machine moves it), frames on the simulated
// clock.

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/foundation/PseodoRandom.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/ChallengeEvents.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/race/RaceScreen.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/CharSuppColliderData.h"
#include "game/racers/SoulCore.h"
#include "game/racers/TapController.h"

#include "tests/support/GameReset.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class RacerFixture : public ::testing::Test {
protected:
    using State = CharAvatar::CharacterState;
    using Death = CharAvatar::DeathType;

    void SetUp() override {
        testsupport::ResetGameWorldQuietly();
        PseodoRandom::Reset();
        ChallengeEvents::Reset();
        RaceScreen::Reset();
        TapController::useAbility = nullptr;
        engine::Physics2D::ResetSettings();
        engine::Physics2D::gravity = {0.0f, 0.0f};
        engine::Random::InitState(engine::Random::kTestSeed);
    }
    void TearDown() override {
        testsupport::ResetGameWorld();
        PseodoRandom::Reset();
        ChallengeEvents::Reset();
        engine::Physics2D::ResetSettings();
        engine::Log::SetEcho(true);
    }

    static void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine::World::Get().Frame(1.0 / 60.0);
    }
    // Frames for about that many seconds.
    static void RunFor(float seconds) {
        const float until = engine::Time::time() + seconds;
        while (engine::Time::time() < until - 1e-4f) Frames();
    }

    static Level* MakeLevel(engine::Rect view = {-1000.0f, -1000.0f, 2000.0f, 2000.0f}) {
        GameController::Instance();
        auto* level = engine::GameObject::Create("Level")->AddComponent<Level>();
        // The racer is tried against a view of the test's choosing: the level's own frame, which works the
        // view out from the roster and the road, stays off. Without a road a finish leaves the racer in place.
        level->SetEnabled(false);
        level->playerViewRect = view;
        return level;
    }

    // A racer as made for this client: its body and marked collider in place before it wakes.
    static CharAvatar* Racer(const std::string& name, engine::Vector2 at, bool local = true, bool bot = false) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetActive(false);
        auto* body = go->AddComponent<engine::Rigidbody2D>();
        body->SetGravityScale(1.0f);
        go->AddComponent<engine::BoxCollider2D>()->SetSize({0.6f, 1.6f});
        auto* avatar = go->AddComponent<CharAvatar>();
        avatar->isBot = bot;
        go->AddComponent<CharSuppColliderData>()->myCharAvatar = avatar;
        go->SetActive(true);
        avatar->isLocalPlayer = local;
        go->transform()->SetPosition({at.x, at.y, 0.0f});
        return avatar;
    }
    // A racer already running on the ground.
    static CharAvatar* Runner(const std::string& name = "Runner", engine::Vector2 at = {0, 0}) {
        CharAvatar* r = Racer(name, at);
        Frames();
        r->BeginRunAction();
        r->immortalPeriod = 0.0f; // past the arrival's immortality
        Frames();
        r->isGroundRiched = true;
        return r;
    }
    static float Y(const CharAvatar* r) { return r->transform()->position().y; }

    static bool LogHas(const std::string& part) {
        for (const auto& e : engine::Log::Entries())
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    }
};
