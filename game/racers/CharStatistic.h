#pragma once

#include "game/foundation/IntEnc.h"

#include <map>
#include <string>

// A racer's kills and deaths, and its deaths by cause (an ability's or an obstacle's name).
class CharStatistic {
public:
    IntEnc totalKills;
    IntEnc totalDeath;
    // Ordered by name, so every client lists the causes alike.
    std::map<std::string, int> deathByAbilities;

    CharStatistic() = default;
    explicit CharStatistic(int defaultValue) : totalKills(defaultValue), totalDeath(defaultValue) {}

    void AddDeathByAbility(const std::string& deathByName) { ++deathByAbilities[deathByName]; }
};
