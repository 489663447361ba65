#pragma once

#include <map>
#include <memory>
#include <string>

// A level boost a racer brings into the race through its lobby data: more souls per coin, or more
// souls, gems or trophies for a given place. The lobby screens rebuild the registry every frame; the
// first boost of each type is the active one.
class BoostsForLevel {
public:
    enum class Type {
        BOOST_XSOUL = 0,
        BOOST_SOULS_FOR_PLACE = 1,
        BOOST_GEMS_FOR_PLACE = 2,
        BOOST_TROPHY_FOR_PLACE = 3
    };

    std::string text;
    float factor = 0.0f;
    float target = 0.0f;
    Type type = Type::BOOST_XSOUL;

    BoostsForLevel(Type type, std::string text, float factor, float target);

    // Registers this boost as the active one of its type, unless that type already has one.
    void Integrate() const;
    static void Clear();

    // factor x coin of the active soul boost (truncated), or coin unchanged.
    static int BoostCoinsXFactor(int coin);
    // (integer)(factor + trophyReward) when a trophy boost targets this place, else trophyReward.
    static float BoostTrophyAtPlaceFactor(float trophyReward, int place);
    static int BoostCoinsAtPlaceFactor(int place);
    static int BoostGemsAtPlaceFactor();

    static inline std::map<Type, std::shared_ptr<const BoostsForLevel>> boosts;
    static inline std::shared_ptr<const BoostsForLevel> boostCoinXFactor;
    static inline std::shared_ptr<const BoostsForLevel> boostCoinAtPlaceFactor;
    static inline std::shared_ptr<const BoostsForLevel> boostGemsAtPlaceFactor;
    static inline std::shared_ptr<const BoostsForLevel> boostTrophyAtPlaceFactor;
};
