/*
 * Runs a lobby: a countdown to the race, a switch between the online and offline groups, retries
 * after a lost connection and bots that arrive on timers. Show resets the countdown and its flags
 * for each visit; Update then advances the clocks, judges the connection and refreshes level and
 * cards. Both the button and the expired countdown start the race through PlayWithNoChecking. The
 * bot and reconnect steps run by Invoke under the names given in Reflect, and the decisions lean
 * on the shared PhotonController and NetClient.
 */
#include "game/menus/LobbyMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/net/NetClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/multiplayer/NetworkTest.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/PlayerInfo.h"
#include "game/race/GameController.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/CharBot.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(LobbyMenu);

void LobbyMenu::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("WaitText", &LobbyMenu::WaitText)
        .Field("forcePlayBtn", &LobbyMenu::forcePlayBtn)
        .Field("offlineModeMenu", &LobbyMenu::offlineModeMenu)
        .Field("onlineModeMenu", &LobbyMenu::onlineModeMenu)
        .Field("disconnectTimerText", &LobbyMenu::disconnectTimerText)
        .Field("disconnectStatusText", &LobbyMenu::disconnectStatusText)
        .Field("waitDuration", &LobbyMenu::waitDuration)
        .Field("addBotTresholdRange", &LobbyMenu::addBotTresholdRange)
        .Field("connectText", &LobbyMenu::connectText);
    // Invoke and CancelInvoke find methods by these strings, so a name changed here must change
    // there too. AddVirtualRandomPlayer stands for the Timed method, as the one of that name takes
    // an argument.
    b.Method("PlayWithNoChecking", &LobbyMenu::PlayWithNoChecking)
        .Method("OnRecconectPress", &LobbyMenu::OnRecconectPress)
        .Method("TryToRecconect", &LobbyMenu::TryToRecconect)
        .Method("AddStartPlayers", &LobbyMenu::AddStartPlayers)
        .Method("AddVirtualRandomPlayer", &LobbyMenu::AddVirtualRandomPlayerTimed)
        .Method("RefreshWaitText", &LobbyMenu::RefreshWaitText)
        .Method("conn", &LobbyMenu::conn);
}

namespace {

engine::NetClient& Net() { return engine::NetClient::Main(); }

PhotonController* Photon() { return PhotonController::IsExist() ? PhotonController::Instance() : nullptr; }

bool Joined() { return Net().State() == engine::NetState::Joined; }

bool DebugMode() { return PlayerInfo::IsExist() && PlayerInfo::Instance()->debugMode; }

} // namespace

void LobbyMenu::OnAwake() { cached = waitDuration; }

bool LobbyMenu::IsOfflinePanelShown() const { return offlineModeMenu && offlineModeMenu->activeSelf(); }
bool LobbyMenu::IsOnlinePanelShown() const { return onlineModeMenu && onlineModeMenu->activeSelf(); }

bool LobbyMenu::NetworkFound() const {
    const PhotonController* photon = PhotonController::IsExist() ? PhotonController::Instance() : nullptr;
    const NetworkTest* probe = photon ? photon->networkTest.get() : nullptr;
    return !probe || probe->isNetworkAwailable;
}

// ---- showing

void LobbyMenu::Show() {
    pingTime = 0.0f;
    ShowShared();
    SetOfflineModeMenuActive(false);
    pingOfflineSwitch = false;
    waitDuration = cached;
    isBotReloaded = false;
    // Old timers are cancelled before new ones are set, or a second Show would leave two running
    // side by side.
    CancelInvoke("RefreshWaitText");
    InvokeRepeating("RefreshWaitText", 0.5f, 0.5f);
    callForceplay = false;
    endUpTimer = 0.0f;
    disconnecTime = 0.0f;
    firstSwitch = true;
    time = 0.0f;
    prevTime = 0;
    leftOnce_ = false;
    AddTmpMainCharAsBot();
    CancelInvoke("AddVirtualRandomPlayer");
    CancelInvoke("AddStartPlayers");
    Invoke("AddStartPlayers", static_cast<float>(engine::Random::Range(2, 5)));
    if (PhotonController* photon = Photon())
        if (NetworkTest* probe = photon->networkTest.get()) probe->StartNetworkCheck();
    if (forcePlayBtn) forcePlayBtn->SetInteractable(true);
}

void LobbyMenu::OnDisable() {
    LobbyBase::OnDisable();
    // A grace left over from this visit would make the next Show's SetOfflineModeMenuActive(false)
    // return without effect.
    reconnecting = 0.0f;
}

// ---- every frame

void LobbyMenu::Update() {
    if (!isShow_) return;
    PhotonController* photon = Photon();
    if (!photon) return;
    const float dt = engine::Time::deltaTime();
    if (BackPressed()) ToMainMenu();
    if (Joined() && !isBotReloaded) {
        isBotReloaded = true;
        photon->ReLoadBots();
    }
    reconnecting -= dt;
    if (!callForceplay) time += dt;

    // Once the wait is over, the start is forced once if the online group is shown and the room
    // joined; otherwise the lobby is left at once. If the start doesn't come within kLeaveAfter
    // seconds more, the client disconnects. leftOnce_ is shared, so only one of the two ways of
    // leaving runs.
    if (time >= waitDuration) {
        endUpTimer += dt;
        // The master never started: leave once; the disconnection returns to the main menu.
        if (endUpTimer >= kLeaveAfter && !leftOnce_) {
            leftOnce_ = true;
            Net().Disconnect();
        }
        if (!IsOnlinePanelShown() || !Joined()) {
            if (!leftOnce_) {
                leftOnce_ = true;
                photon->DisonectFromPhoton();
            }
        } else if (!callForceplay) {
            callForceplay = true;
            PlayWithNoChecking();
        }
    }

    const bool offline = DebugMode() || photon->offlineMode();
    // Outside ccuMode any offline lobby counts towards a retry; in ccuMode only one whose probe
    // finds no network.
    if (photon->offlineMode() && (!photon->ccuMode() || !NetworkFound())) {
        disconnecTime += dt;
        if (disconnecTime > kReconnectEvery && !callForceplay) TryToRecconect();
        if (disconnectTimerText)
            disconnectTimerText->SetText(
                engine::FormatInt(static_cast<int>(std::ceil(kReconnectEvery - disconnecTime))));
        if (disconnectStatusText)
            disconnectStatusText->SetText(Joined() && disconnecTime >= 1.0f ? "game server\nlost connection..."
                                                                            : "connecting...");
    }

    // The first choice of group is made once per Show: at once when offline, otherwise after
    // kFirstSwitch seconds, which gives the client time to leave its idle state.
    if (firstSwitch && (offline || time >= kFirstSwitch)) {
        firstSwitch = false;
        SetOfflineModeMenuActive(offline || Net().IsIdle());
    }

    const bool bad =
        static_cast<float>(Net().Ping()) / 1000.0f > kMaxPing || !Joined() || (photon->ccuMode() && !NetworkFound());
    if (bad) {
        // pingTime rises in bad frames and falls in good ones, so a short spike doesn't end the
        // online wait: 2 bad seconds and 1 good leave 1. The cap means a good link clears it
        // within kBadPingTime seconds.
        pingTime += dt;
        if (pingTime >= kBadPingTime) {
            pingTime = kBadPingTime;
            if (!photon->offlineMode()) {
                cachedOfflineState = false;
                Net().Disconnect();
                photon->SetOfflineMode(true);
                SetOfflineModeMenuActive(true);
            }
        }
    } else {
        pingTime -= dt;
        if (pingTime < 0.0f) {
            pingTime = 0.0f;
            pingOfflineSwitch = false;
        }
    }

    UpdateLevel();

    const int remaining = std::max(0, static_cast<int>(std::ceil(waitDuration - time)));
    connectText = engine::FormatInt(remaining);
    if (Joined()) {
        // prevTime starts at 0, so a countdown from 30 runs the start check at once and then
        // whenever it has moved by 3 seconds: 30, 27, 24.
        if (std::abs(remaining - prevTime) >= 3) {
            prevTime = remaining;
            photon->CheckIfWeCanStartLevel(false);
        }
    } else if (WaitText) {
        WaitText->SetText(connectText);
    }

    UpdateCards();
}

void LobbyMenu::RefreshWaitText() {
    waitTail += ".";
    if (waitTail.size() > 3) waitTail.clear();
    if (WaitText) WaitText->SetText(connectText);
}

// ---- panels

void LobbyMenu::SetOfflineModeMenuActive(bool isActive) {
    // For the grace period after an automatic retry, requests to hide the offline group are
    // ignored.
    if (reconnecting > 0.0f && !isActive) return;
    PhotonController* photon = Photon();
    bool active = isActive;
    if (photon && photon->ccuMode()) active = isActive && !NetworkFound();
    if (offlineModeMenu) offlineModeMenu->SetActive(active);
    if (onlineModeMenu) onlineModeMenu->SetActive(!active);
    if (!active || !photon) return;
    // A repeated request shortly after the first keeps the roster; it is rebuilt when the flag is
    // cleared, kFirstSwitch seconds have passed or nobody is listed.
    if (!cachedOfflineState || time >= kFirstSwitch || photon->players.empty()) {
        photon->ClearData();
        photon->SetOfflineMode(true);
        AddTmpMainCharAsBot();
        cachedOfflineState = true;
    }
    time = 0.0f;
    endUpTimer = 0.0f;
}

// ---- starting

void LobbyMenu::PlayWithNoChecking() {
    PhotonController* photon = Photon();
    if (!photon) return;
    if (DebugMode()) photon->SetOfflineMode(true);
    // Offline there is no server to report the join, so it is forced before the start check.
    if (DebugMode() || photon->offlineMode()) photon->ForceOnJoinedRoom();
    photon->CheckIfWeCanStartLevel(true);
    if (forcePlayBtn) forcePlayBtn->SetInteractable(false);
}

// ---- reconnecting

void LobbyMenu::TryToRecconect() {
    // Only the timed retry sets the grace; the button calls OnRecconectPress directly.
    reconnecting = kReconnectGrace;
    endUpTimer = 0.0f;
    disconnecTime = 0.0f;
    OnRecconectPress();
}

void LobbyMenu::OnRecconectPress() {
    // The level's name is saved before the disconnect and written back at the end, so that what
    // happens between doesn't change it.
    savedLevelName_ = levelName ? levelName->text() : std::string();
    pingTime = 0.0f;
    if (PhotonController* photon = Photon()) photon->stayInLobbyWhileDisconnect = true;
    Net().Disconnect();
    SetOfflineModeMenuActive(true);
    CancelInvoke("conn");
    // Connects a second after the disconnect; cancelling first leaves one attempt pending after
    // quick presses.
    Invoke("conn", 1.0f);
    if (levelPreview) levelPreview->gameObject()->SetActive(true);
    if (levelName) levelName->SetText(savedLevelName_);
}

void LobbyMenu::conn() {
    if (GameController::IsExist()) GameController::Instance()->ConnectToLvl(false);
}

// ---- bots arriving (the master's)

void LobbyMenu::AddStartPlayers() {
    PhotonController* photon = Photon();
    if (!photon) return;
    if (!Net().IsIdle() && IsOnlinePanelShown() && Net().IsMasterClient() &&
        (!photon->offlineMode() || (photon->ccuMode() && NetworkFound()))) {
        const int count = engine::Random::Range(1, 3);
        for (int i = 0; i < count; ++i) AddVirtualRandomPlayer(false);
    }
    ScheduleNextArrival();
}

void LobbyMenu::ScheduleNextArrival() {
    const PhotonController* photon = Photon();
    const float roster = photon ? static_cast<float>(photon->players.size()) : 0.0f;
    // Each racer present adds 2 seconds: four add 8, so arrivals slow down as the room fills.
    Invoke("AddVirtualRandomPlayer",
           engine::Random::Range(addBotTresholdRange.x, addBotTresholdRange.y) + 2.0f * roster);
}

void LobbyMenu::AddVirtualRandomPlayer(bool lobbyCheck) {
    const GameController* game = GameController::IsExist() ? GameController::Instance() : nullptr;
    if (lobbyCheck && (!game || game->gameState != GameController::GameState::GAME_LOBBY)) {
        // Without a name this cancels all timers of the menu, the label's too, and as nothing new
        // is booked the arrivals end.
        CancelInvoke();
        return;
    }
    PhotonController* photon = Photon();
    if (!photon) return;
    const int free = photon->roomSize() - static_cast<int>(photon->players.size());
    if (free > 0 && !Net().IsIdle() && NetworkFound() && IsOnlinePanelShown() && Net().IsMasterClient() &&
        (!photon->offlineMode() || (photon->ccuMode() && NetworkFound()))) {
        if (free > 1) {
            AddFakePlayer();
        } else {
            // The last place: under 10 seconds without HaveBoot it stays free. Under 5 a bot is
            // added, and one time in four another is removed first, so a place remains. Earlier,
            // 1/3 swaps a bot, and 1/6 of the other 2/3, 1/9 in all, fills the place; otherwise
            // nothing happens.
            const float left = waitDuration - time;
            if (left < 10.0f && !photon->HaveBoot()) {
                // The last place waits for a player.
            } else if (left < 5.0f) {
                if (!engine::Random::Chance(0.75f)) photon->RemoveRndBot();
                AddFakePlayer();
            } else if (engine::Random::Chance(1.0f / 3.0f)) {
                photon->RemoveRndBot();
                AddFakePlayer();
            } else if (engine::Random::Chance(1.0f / 6.0f)) {
                AddFakePlayer();
            }
        }
    }
    ScheduleNextArrival();
}

void LobbyMenu::AddFakePlayer() {
    PhotonController* photon = Photon();
    GameController* game = GameController::IsExist() ? GameController::Instance() : nullptr;
    if (!photon || !game) return;
    // The record is made first, as its characterID picks the avatar; it is attached before
    // AddPlayer, and the start check comes last to count the new racer.
    PhotonLobbyData record(true, false);
    CharAvatar* bot = game->LoadBot(record.characterID, false);
    if (!bot) return; // skipped: the roster stays short
    bot->isBot = true;
    bot->gameObject()->AddComponent<CharBot>();
    bot->photonLobbyData = record;
    photon->AddPlayer(bot);
    photon->CheckIfWeCanStartLevel(false);
}
