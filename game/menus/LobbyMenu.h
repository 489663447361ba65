#pragma once

#include "engine/core/Vector2.h"
#include "game/menus/LobbyBase.h"

namespace engine {
class Button;
}

// The waiting screen of random matchmaking: the coming level, a countdown and a card per place. As the
// room's master it lets bots arrive the way players would and starts the race when the room is full or the
// wait is over. It also watches the connection: after 5 s without a good one it plays offline, shows the
// offline panel, reconnects by itself every 10 s and offers a race with bots.
class LobbyMenu : public LobbyBase {
    ENGINE_CLASS(LobbyMenu, LobbyBase)

public:
    static constexpr float kFirstSwitch = 5.0f;     // the panel is decided this long after showing
    static constexpr float kBadPingTime = 5.0f;     // this long a bad connection switches to offline play
    static constexpr float kMaxPing = 0.5f;         // seconds
    static constexpr float kReconnectEvery = 10.0f; // seconds of offline waiting
    static constexpr float kLeaveAfter = 10.0f;     // past the wait, a client still here disconnects
    static constexpr float kReconnectGrace = 0.5f;

    engine::Ref<engine::Text> WaitText;
    engine::Ref<engine::Button> forcePlayBtn;
    engine::Ref<engine::GameObject> offlineModeMenu;
    engine::Ref<engine::GameObject> onlineModeMenu;
    engine::Ref<engine::Text> disconnectTimerText;
    engine::Ref<engine::Text> disconnectStatusText;

    float waitDuration = 12.0f;
    engine::Vector2 addBotTresholdRange{1.0f, 4.0f};
    std::string connectText = "Wait";
    std::string waitTail;

    float time = 0.0f;
    float endUpTimer = 0.0f;
    float disconnecTime = 0.0f;
    float pingTime = 0.0f;
    float reconnecting = 0.0f;
    float cached = 12.0f;
    int prevTime = 0;
    bool callForceplay = false;
    bool isBotReloaded = false;
    bool firstSwitch = true;
    bool cachedOfflineState = false;
    bool pingOfflineSwitch = false;

    void OnAwake() override;
    void Show() override;
    void Update() override;
    void OnDisable() override;

    void PlayWithNoChecking();
    void OnRecconectPress();
    void TryToRecconect();
    void SetOfflineModeMenuActive(bool isActive);
    void AddStartPlayers();
    void AddVirtualRandomPlayer(bool lobbyCheck);
    void RefreshWaitText();
    void conn();

    bool IsOfflinePanelShown() const;
    bool IsOnlinePanelShown() const;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void AddVirtualRandomPlayerTimed() { AddVirtualRandomPlayer(true); }
    void AddFakePlayer();
    void ScheduleNextArrival();
    bool NetworkFound() const;
    std::string savedLevelName_;
    bool leftOnce_ = false; // this showing has already disconnected
};
