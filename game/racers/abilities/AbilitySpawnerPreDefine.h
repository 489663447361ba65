#pragma once

#include "game/racers/abilities/AbilitySpawner.h"

#include <string>

// A pick-up that always gives one named ability; it may be kept from the bots.
class AbilitySpawnerPreDefine : public AbilitySpawner {
    ENGINE_CLASS(AbilitySpawnerPreDefine, AbilitySpawner)

public:
    bool caUsedByBots = true;
    std::string abilityName;

    void PickMe(CharAvatar* picker) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
