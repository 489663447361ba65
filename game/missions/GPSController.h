#pragma once

#include "game/foundation/Singleton.h"

// A second game-services manager kept for the platform that needs one; it does nothing.
class GPSController : public Singleton<GPSController> {
    ENGINE_CLASS(GPSController, Singleton<GPSController>)

public:
    void Authorize(bool /*silent*/) {}
    void AfterInitInstance() override {}
    void Update() override {}
    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
