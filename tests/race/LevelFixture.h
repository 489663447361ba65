#pragma once

#include "tests/race/RaceFixture.h"

#include "engine/core/Instantiate.h"
#include "engine/net/NetClient.h"
#include "engine/render/Camera.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/Finish.h"
#include "game/race/FinishBlock.h"
#include "game/race/MainCamera.h"
#include "game/race/RoadGenerator.h"
#include "game/racers/CharMovement.h"

// A race's level as the game builds it: the race camera, the shipped level template instantiated, and
// the client in its local room (race events need a room).
class LevelFixture : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        ResetClient();
    }
    void TearDown() override {
        ResetClient();
        RaceFixture::TearDown();
    }
    static void ResetClient() {
        engine::NetClient& net = engine::NetClient::Main();
        net.AbandonConnection();
        if (net.OfflineMode()) net.SetOfflineMode(false);
        net.Service();
    }
    // The multiplayer controller first: it starts online and would leave the room otherwise.
    static void EnterOfflineRoom() {
        PhotonController::Instance();
        engine::NetClient& net = engine::NetClient::Main();
        net.SetOfflineMode(true);
        net.CreateRoom("offline", {.maxPlayers = 8});
        net.Service();
    }
    static MainCamera* MakeCamera() {
        engine::GameObject* go = Object("Main Camera", {0, 3, -14.4f});
        auto* camera = go->AddComponent<engine::Camera>();
        camera->fieldOfView = 40;
        camera->farClipPlane = 500;
        auto* main = go->AddComponent<MainCamera>();
        GameController::Instance()->mainCamera = main;
        main->Clear();
        return main;
    }
    // The level of that index (-1: the tutorial) as a live copy.
    static Level* LoadLevel(int id) {
        Level* prefab = GameController::Instance()->LevelTemplate(id);
        EXPECT_NE(prefab, nullptr) << "level " << id;
        return prefab ? engine::Instantiate(prefab) : nullptr;
    }
    // A racer of the roster with a kinematic body, running; its roster id is its own. The local one is the
    // own racer that joining the room made, when there is one.
    static CharAvatar* Runner(const std::string& name, engine::Vector2 at, bool local, bool bot = false) {
        CharAvatar* own = local ? PhotonController::LocalAvatar() : nullptr;
        engine::GameObject* go = own ? own->gameObject() : engine::GameObject::Create(name);
        auto* body = go->GetComponent<engine::Rigidbody2D>();
        if (!body) body = go->AddComponent<engine::Rigidbody2D>();
        body->SetBodyType(engine::RigidbodyType2D::Kinematic);
        // The test moves its racers itself: the racer's own movement stays off.
        if (auto* movement = go->GetComponent<CharMovement>()) movement->SetEnabled(false);
        auto* avatar = own ? own : go->AddComponent<CharAvatar>();
        // Placed once made: a new racer waits far off the road.
        go->transform()->SetPosition({at.x, at.y, 0.0f});
        avatar->isLocalPlayer = local;
        avatar->isBot = bot;
        avatar->characterState = CharAvatar::CharacterState::RUN;
        if (local) PhotonController::Instance()->myAvatar = avatar;
        return avatar;
    }
    static Finish* FinishOf(Level* level) {
        FinishBlock* block = level->roadGenerator->finishBlock.get();
        return block ? block->finish.get() : nullptr;
    }
    // A scripted run: until it finishes the racer moves right at `speed` along the camera's rail.
    static void Step(CharAvatar* racer, float speed) {
        if (racer->characterState != CharAvatar::CharacterState::FINISH) {
            engine::Vector3 p = racer->transform()->position();
            p.x += speed / 60.0f;
            MainCamera* camera = GameController::Instance()->mainCamera.get();
            p.y = camera ? camera->GetCameraRailY(p.x) : p.y;
            racer->transform()->SetPosition(p);
        }
        Frames();
    }
};
