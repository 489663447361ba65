#pragma once

#include "engine/core/Component.h"

// Carries a race to the end screen while the race menu's finish panel is not built: after a race that every
// racer has finished it leaves the room and shows the end screen, whose way back leads to the main menu and
// the next race. It steps aside once the race menu sets its finish panel hook.
class RaceFlowStandIn : public engine::Component {
    ENGINE_CLASS(RaceFlowStandIn, engine::Component)

public:
    float finishedWait = 3.0f; // seconds on the road after the last finish

    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    float finishedTime_ = 0.0f;
};
