#pragma once

// The menus scene as the runner shows it, on a fresh store, with the room-service client reset between
// tests. A lobby "in ccu mode with the network found" runs the whole random lobby in a local room, so its
// clock, arrivals and start are those of the simulated frames alone.

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/net/NetClient.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "game/foundation/PopUpController.h"
#include "game/menus/AbstractMenu.h"
#include "game/menus/GUIController.h"
#include "game/menus/LobbyInfoPanel.h"
#include "game/menus/LobbyMenu.h"
#include "game/menus/LobbyRoomMenu.h"
#include "game/multiplayer/NetworkTest.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/PlayerInfo.h"
#include "game/race/GameController.h"
#include "game/racers/CharAvatar.h"
#include "tests/prefs/PrefsTestFolder.h"
#include "tests/support/GameReset.h"
#include "tests/support/ReferenceImage.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace lobbytest {

using Id = AbstractMenu::MenuListID;
using State = GameController::GameState;

inline void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::World::Get().Frame(1.0 / 60.0);
}

inline void ResetClient() {
    engine::NetClient& net = engine::NetClient::Main();
    net.AbandonConnection();
    if (net.OfflineMode()) net.SetOfflineMode(false);
    net.Service();
}

inline bool LogHas(const std::string& part) {
    for (const auto& e : engine::Log::Entries())
        if (e.text.find(part) != std::string::npos) return true;
    return false;
}

class LobbyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("RUNNER_DATA_DIR", folder.Path().c_str(), 1);
        engine::PlayerPrefs::Open(folder.Path());
        testsupport::ResetGameWorldQuietly();
        ResetClient();
        engine::Settings::Reload();
        AbstractMenu::ClearRegistry();
        engine::Input::Reset();
        engine::Screen::SetResolution(1280, 720);
        PhotonLobbyData::botID = 0;
        engine::Random::InitState(engine::Random::kTestSeed);
        ASSERT_TRUE(engine::SceneManager::LoadScene("0_InitMenu"));
        Frames(40);
        game = GameController::Instance();
        photon = PhotonController::Instance();
        info = PlayerInfo::Instance();
        photon->photonLobbyData.userNameText = "Mia the Swift";
        photon->photonLobbyData.color = engine::Color(1.0f, 0.3f, 0.64f, 1.0f);
    }
    void TearDown() override {
        testsupport::ResetGameWorld();
        AbstractMenu::ClearRegistry();
        ResetClient();
        engine::PlayerPrefs::Close();
        engine::Settings::Reload();
        ::unsetenv("RUNNER_DATA_DIR");
        engine::Log::SetEcho(true);
    }

    // The random lobby in a local room of that size, as after a refusal for too many users with the
    // network still found: the online panel, the countdown, the master's arrivals and start.
    LobbyMenu* LocalLobby(int roomSize) {
        info->roomSize = static_cast<uint8_t>(roomSize);
        game->gameState = State::GAME_LOBBY;
        photon->SetOfflineMode(true);
        photon->SetCcuMode(true);
        KeepNetworkFound();
        GUIController::Instance()->ShowMenu(Id::LOBBY, true);
        KeepNetworkFound();
        return dynamic_cast<LobbyMenu*>(AbstractMenu::GetMenu(Id::LOBBY));
    }
    // The probe would ask a page of a server that is not running here.
    void KeepNetworkFound() {
        if (NetworkTest* probe = photon->networkTest.get()) {
            probe->EndNetworkCheck();
            probe->isNetworkAwailable = true;
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    int Bots() const {
        int n = 0;
        for (CharAvatar* r : photon->Racers()) n += r->isBot ? 1 : 0;
        return n;
    }
    void Shot(const char* name) {
        engine::Texture2D shot = engine::ScreenCapture::CaptureScreenshotAsTexture();
        testsupport::ExpectMatchesReference(shot, std::string("tests/screens/") + name + ".png",
                                            std::string("screens_") + name + ".png");
    }

    PrefsTestFolder folder;
    GameController* game = nullptr;
    PhotonController* photon = nullptr;
    PlayerInfo* info = nullptr;
};

} // namespace lobbytest
