#pragma once

#include "engine/core/Component.h"

// Carries a race from the lobby to the end screen while the lobby screen and the race menu are not built:
// in the lobby the master starts the race with bots in the free places after a short wait (offline when no
// room was reached in time, as a failed connection does), and after a
// race that every racer has finished it leaves the room and shows the end screen, whose way back leads to
// the main menu and the next race. Each half steps aside once its screen exists (the lobby screen's own
// start, the race menu's finish panel hook).
class RaceFlowStandIn : public engine::Component {
    ENGINE_CLASS(RaceFlowStandIn, engine::Component)

public:
    float lobbyWait = 2.0f;    // seconds in the room before the bots fill it
    float connectWait = 6.0f;  // seconds without a room before the race goes offline
    float finishedWait = 3.0f; // seconds on the road after the last finish
    // Set by the lobby screen when it lands; the stand-in then leaves the start to it.
    static inline bool lobbyScreenExists = false;

    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    float lobbyTime_ = 0.0f;
    float finishedTime_ = 0.0f;
    float connectTime_ = 0.0f;
    bool startAsked_ = false;
};
