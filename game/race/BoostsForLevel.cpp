/*
 * Keeps the active boosts in static state: a map that rejects a second boost of a type, and one
 * pointer per type that the reward functions can read directly. Integrate fills both and Clear
 * empties both, so another boost of the same type takes over only after Clear.
 */
#include "game/race/BoostsForLevel.h"

#include "engine/core/Numbers.h"

#include <utility>

BoostsForLevel::BoostsForLevel(Type type, std::string text, float factor, float target)
    : text(std::move(text)), factor(factor), target(target), type(type) {}

void BoostsForLevel::Integrate() const {
    if (boosts.count(type)) return;
    // Map and pointer share this copy, so the registry outlives the boost it was made from.
    auto copy = std::make_shared<const BoostsForLevel>(*this);
    boosts.emplace(type, copy);
    switch (type) {
    case Type::BOOST_XSOUL:
        boostCoinXFactor = copy;
        break;
    case Type::BOOST_SOULS_FOR_PLACE:
        boostCoinAtPlaceFactor = copy;
        break;
    case Type::BOOST_GEMS_FOR_PLACE:
        boostGemsAtPlaceFactor = copy;
        break;
    case Type::BOOST_TROPHY_FOR_PLACE:
        boostTrophyAtPlaceFactor = copy;
        break;
    }
}

void BoostsForLevel::Clear() {
    boosts.clear();
    boostCoinXFactor.reset();
    boostCoinAtPlaceFactor.reset();
    boostGemsAtPlaceFactor.reset();
    boostTrophyAtPlaceFactor.reset();
}

int BoostsForLevel::BoostCoinsXFactor(int coin) {
    if (!boostCoinXFactor) return coin;
    return engine::TruncToInt(boostCoinXFactor->factor * static_cast<float>(coin));
}

float BoostsForLevel::BoostTrophyAtPlaceFactor(float trophyReward, int place) {
    // The target is truncated before comparing, so 2.9 matches place 2.
    if (!boostTrophyAtPlaceFactor || place != engine::TruncToInt(boostTrophyAtPlaceFactor->target)) return trophyReward;
    // The factor is added, not multiplied: 5 with a reward of 10.7 gives 15.
    return static_cast<float>(engine::TruncToInt(boostTrophyAtPlaceFactor->factor + trophyReward));
}

int BoostsForLevel::BoostCoinsAtPlaceFactor(int) { return 0; }

int BoostsForLevel::BoostGemsAtPlaceFactor() { return 0; }
