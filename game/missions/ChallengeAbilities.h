#pragma once

#include <functional>
#include <string>

// The ability catalogue as the challenges see it (positions are ability ids). The catalogue sets the hooks
// when it is set up; while they are empty there are no abilities: no id, no name.
struct ChallengeAbilities {
    static inline std::function<int()> count;
    static inline std::function<std::string(int abilityID)> name;
    static inline std::function<int(const std::string& abilityName)> id;

    static int GetAbilitiesCount() { return count ? count() : 0; }
    // "" for an id outside the catalogue.
    static std::string GetAbilityName(int abilityID) {
        if (!name || abilityID < 0 || abilityID >= GetAbilitiesCount()) return "";
        return name(abilityID);
    }
    // -1 for a name the catalogue lacks.
    static int GetAbilityID(const std::string& abilityName) { return id ? id(abilityName) : -1; }

    static void Reset() {
        count = nullptr;
        name = nullptr;
        id = nullptr;
    }
};
