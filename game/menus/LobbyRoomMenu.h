#pragma once

#include "game/menus/LobbyBase.h"

namespace engine {
class Button;
}

// The waiting screen of a friends' room: the same cards, level and toasts as the random lobby, the room's
// name, and the master's run button. Without a room it tries the named room again every 4 s; the race
// starts when the master runs it or the room is full.
class LobbyRoomMenu : public LobbyBase {
    ENGINE_CLASS(LobbyRoomMenu, LobbyBase)

public:
    static constexpr const char* LOADING = "loading...";
    static constexpr float kRetryEvery = 4.0f;

    engine::Ref<engine::Text> roomName;
    engine::Ref<engine::Button> runBtn;

    float time = 0.0f; // seconds without a room since the last attempt

    void Show() override;
    void Update() override;

    void PlayWithNoChecking();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void Retry();
    size_t lastRoster_ = 0; // the roster's size when the start was last checked
};
