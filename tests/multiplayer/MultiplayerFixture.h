#pragma once

// The game's managers as the start scene has them, on a fresh store, with the process's room-service
// client reset between tests. Frames advance the simulated clock; waits for the network are bounded
// loops on the wall clock that keep servicing.

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "engine/net/PhotonView.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/DeviceId.h"
#include "engine/services/LocalNotifications.h"
#include "game/foundation/Utils.h"
#include "game/multiplayer/NetworkTest.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/PlayerInfo.h"
#include "game/profile/ProfileHooks.h"
#include "game/profile/SkinController.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/racers/CharAvatar.h"
#include "tests/prefs/PrefsTestFolder.h"
#include "tests/support/GameReset.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mptest {

using State = GameController::GameState;

inline void ResetMainClient() {
    engine::NetClient& net = engine::NetClient::Main();
    net.AbandonConnection();
    if (net.OfflineMode()) net.SetOfflineMode(false);
    net.Service();
}

inline void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::World::Get().Frame(1.0 / 60.0);
}

// Frames (and whatever else needs servicing) until done or the wall-clock bound passes.
inline bool FramesUntil(const std::function<bool()>& done, double seconds = 30,
                        const std::function<void()>& alsoService = {}) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        if (alsoService) alsoService();
        Frames(1);
    }
    return true;
}

inline bool LogHas(const std::string& part) {
    for (const auto& e : engine::Log::Entries())
        if (e.text.find(part) != std::string::npos) return true;
    return false;
}

// Level templates made in code: a level with nothing on it.
inline std::vector<engine::Ref<Level>> LevelTemplates(int count) {
    std::vector<engine::Ref<Level>> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(engine::GameObject::CreateTemplate("Level" + std::to_string(i))->AddComponent<Level>());
    return out;
}

// The managers on a store in folder: the game controller with three levels and a small palette, the
// profile, the catalogue and the multiplayer controller (with its probe and connection listener).
struct Game {
    GameController* game = nullptr;
    PlayerInfo* info = nullptr;
    PhotonController* photon = nullptr;

    void Start(int roomSize, int trophies = 100) {
        game = GameController::Instance();
        game->gameState = State::GAME_MAIN_MENU;
        game->levels = LevelTemplates(3);
        game->lobbyColors = {engine::Color(0.2f, 0.6f, 1.0f), engine::Color(1.0f, 0.4f, 0.3f)};
        info = PlayerInfo::Instance();
        info->roomSize = static_cast<uint8_t>(roomSize);
        info->trophy = trophies;
        SkinController::Instance();
        photon = PhotonController::Instance();
        Frames(1); // first frames: the listener turns lobby joining off, racers publish themselves
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (CharAvatar* r : photon->Racers()) out.push_back(r->photonLobbyData.userNameText);
        return out;
    }
    std::vector<int> Ids() const {
        std::vector<int> out;
        for (CharAvatar* r : photon->Racers()) out.push_back(r->photonID);
        return out;
    }
};

class MultiplayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetGameWorldQuietly();
        ResetMainClient();
        engine::Settings::Reload();
        ::setenv("RUNNER_DATA_DIR", folder.Path().c_str(), 1);
        engine::PlayerPrefs::Open(folder.Path());
        engine::DeviceId::Override("phone-a");
        PhotonLobbyData::botID = 0;
        engine::Random::InitState(engine::Random::kTestSeed);
    }
    void TearDown() override {
        testsupport::ResetGameWorld();
        ResetMainClient();
        ProfileHooks::Reset();
        engine::DeviceId::ClearOverride();
        engine::PlayerPrefs::Close();
        engine::LocalNotifications::Close();
        ::unsetenv("RUNNER_DATA_DIR");
        engine::Settings::Reload();
        engine::Log::SetEcho(true);
    }

    PrefsTestFolder folder;
    Game g;
};

} // namespace mptest
