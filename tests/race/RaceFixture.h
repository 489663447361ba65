#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Rect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/foundation/PseodoRandom.h"
#include "game/race/ChallengeEvents.h"
#include "game/race/EnvObject.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/race/RaceScreen.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/CharSuppColliderData.h"

#include "tests/support/GameReset.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Writes down every seed it is spawned with.
class SeedProbe : public EnvObject {
    ENGINE_CLASS(SeedProbe, EnvObject)

public:
    std::vector<int> seeds;
    void Spawn(int seed) override { seeds.push_back(seed); }
};

// A clean world with the program-start seeds, no roster, no challenges and no menus.
class RaceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetGameWorldQuietly();
        PseodoRandom::Reset();
        ChallengeEvents::Reset();
        RaceScreen::Reset();
        engine::Physics2D::ResetSettings();
    }
    void TearDown() override {
        testsupport::ResetGameWorld();
        PseodoRandom::Reset();
        engine::Log::SetEcho(true);
    }

    static void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine::World::Get().Frame(1.0 / 60.0);
    }
    // Frames until the simulated clock reaches t seconds.
    static void RunUntil(float t) {
        while (engine::Time::time() < t) Frames();
    }

    // The current level, its view of this client's racers set by hand (its own frame step, which would
    // measure the view from the roster, is off).
    static Level* MakeLevel(engine::Rect view = {-1000.0f, -1000.0f, 2000.0f, 2000.0f}) {
        GameController::Instance();
        auto* level = engine::GameObject::Create("Level")->AddComponent<Level>();
        level->SetEnabled(false);
        level->playerViewRect = view;
        return level;
    }

    // A racer with a kinematic body and a marked collider, running.
    static CharAvatar* Racer(const std::string& name, engine::Vector2 at, bool local, bool bot = false,
                             int photonID = 1) {
        engine::GameObject* go = engine::GameObject::Create(name);
        auto* avatar = go->AddComponent<CharAvatar>(); // a new racer waits far off the road
        go->transform()->SetPosition({at.x, at.y, 0.0f});
        avatar->isLocalPlayer = local;
        avatar->isBot = bot;
        avatar->photonID = photonID;
        avatar->characterState = CharAvatar::CharacterState::RUN;
        go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
        go->AddComponent<engine::BoxCollider2D>()->SetSize({0.6f, 1.6f});
        go->AddComponent<CharSuppColliderData>()->myCharAvatar = avatar;
        return avatar;
    }
    static engine::Collider2D* ColliderOf(CharAvatar* avatar) {
        return avatar->gameObject()->GetComponent<engine::Collider2D>();
    }

    static engine::GameObject* Object(const std::string& name, engine::Vector3 at,
                                      engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->transform()->SetPosition(at);
        return go;
    }
};
