#pragma once

#include "engine/core/Component.h"

// Saves the profile when a play session ends (pause, quit) and marks its start (the engine's
// "running, not paused" call after the first frame, and every resume).
// It stands in for the game controller's session calls until the game controller is on the start scene;
// take it off the scene then, or the profile is saved twice.
class ProfileSession : public engine::Component {
    ENGINE_CLASS(ProfileSession, engine::Component)

public:
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
};
