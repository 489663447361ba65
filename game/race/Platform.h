#pragma once

#include "engine/core/Vector2.h"
#include "game/race/EnvObject.h"

#include <vector>

// A piece of ground with its own road objects. Chains lay platforms start point to end point; bots
// recognise ground by this component.
class Platform : public EnvObject {
    ENGINE_CLASS(Platform, EnvObject)

public:
    // An authoring label; nothing reads it.
    enum class Type { FLAT = 0, COINS = 1, EMPTY = 2 };

    Type type = Type::FLAT;
    // Offsets from the platform's position to its beginning (laid on a chain's cell point) and to its
    // end (where a chain may continue).
    engine::Vector2 startPoint;
    engine::Vector2 endPoint;
    std::vector<engine::Ref<EnvObject>> envObjects;

    // Present when noise(seed + trunc(x), SEED_SPAWN) passes the chance; else the platform hides.
    void Spawn(int seed) override;
    void _setAutoDestroy(bool value) override;
    // Spawns the children with seed 0 (they add their own positions), shows the platform and, when asked,
    // starts its recycling.
    virtual void Build(bool isAutoDestroy);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};

ENGINE_ENUM_NAMES(Platform::Type, {Platform::Type::FLAT, "FLAT"}, {Platform::Type::COINS, "COINS"},
                  {Platform::Type::EMPTY, "EMPTY"});
