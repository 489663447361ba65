#pragma once

#include "game/race/EnvObject.h"

// A background decoration placed by a spawner. While it is out it checks every second whether the view
// has left it behind, then goes back to the level's decoration pool (or is destroyed when no pool made it).
class BackEnvObject : public EnvObject {
    ENGINE_CLASS(BackEnvObject, EnvObject)

public:
    void SetFromPool(bool isFromPool) { isPoolElement = isFromPool; }

    void ReturnToPool() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
