#pragma once

#include "engine/services/Analytics.h"

#include <functional>
#include <optional>
#include <string>

// Turns three moments of play into analytics events: a race begins, a race ends, and the first use of an
// ability in a run of the application.
class AnaliticsProxy {
public:
    // What the player wears and plays for "RunBegin": part names (none when the slot is empty) and the
    // character id. The profile supplies it through runLookSource, since it lives above this layer.
    struct RunLook {
        std::optional<std::string> head, hair, body, legs;
        int character = 0;
    };

    static inline bool isinit = false;
    static inline bool isAbilityUsed = false;
    static constexpr const char* tag_start_level = "RunBegin";
    static constexpr const char* tag_end_level = "RunEnd";
    static constexpr const char* tag_use_ability = "UseAbility";
    // The plain preference written when the ability event is sent; nothing reads it.
    static constexpr const char* kAbilityUsedKey = "ability_used";
    static inline engine::Analytics::Parameters cachedAttributes;
    // Set by the player profile; without it a race begins with nothing worn and character 0.
    static inline std::function<RunLook()> runLookSource;

    // "RunBegin": count "c_" + racePersession, head, hair, body, legs, character "c_" + id.
    static void StartRace(int racePersession);
    // "RunEnd": place "c_" + place, totaltrophy, souls, gems in decimal, level "c_" + level.
    static void EndRace(int place, int souls, int gems, int totaltrophy, int level);
    // "UseAbility", once per run of the application; writes "ability_used" = 1.
    static void SendUseAbility();
    // Hooks that send nothing.
    static void SendCardTap(const std::string& cardType, const std::string& cardID);
    static void SendCustomAtribute(const std::string& tagEvent, const engine::Analytics::Parameters& attributes);

    // A new run of the application (tests): the ability event may be sent again.
    static void ResetRun();

private:
    static void Send(const char* name);
};
