/*
 * Builds the value table from ability names, keyed by ability id, while the text of a single value
 * comes straight from AbilitiesController.
 */
#include "game/missions/MSubKillByAbility.h"

#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "game/foundation/SmartLogger.h"
#include "game/racers/abilities/AbilitiesController.h"

ENGINE_REGISTER(MSubKillByAbility);

void MSubKillByAbility::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("allowedAbility", &MSubKillByAbility::allowedAbility);
}

// The base call comes first so that the error below can name the template's final id. An unknown
// ability is logged and left out of the table; the other names still go in.
void MSubKillByAbility::Build(std::span<MSubTask* const> loaded) {
    MSubTask::Build(loaded);
    vtoStrs.Clear();
    for (const std::string& name : allowedAbility) {
        int id = AbilitiesController::Instance()->GetAbilityID(name);
        if (id < 0) {
            SmartLogger::LogError("MSubKillByAbility " + engine::FormatInt(loadID) + ": no ability \"" + name + "\"");
            continue;
        }
        vtoStrs.Set(static_cast<float>(id), name);
    }
}

std::string MSubKillByAbility::ConvertVToStr(float v) {
    return AbilitiesController::Instance()->GetAbilityName(engine::TruncToInt(v));
}
