/*
 * Overrides the touch so that it gives the fixed abilityName, while spawning, hiding and
 * respawning stay with AbilitySpawner.
 */
#include "game/racers/abilities/AbilitySpawnerPreDefine.h"

#include "engine/core/Reflect.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/abilities/AbilitiesController.h"

ENGINE_REGISTER(AbilitySpawnerPreDefine);

void AbilitySpawnerPreDefine::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("caUsedByBots", &AbilitySpawnerPreDefine::caUsedByBots)
        .Field("abilityName", &AbilitySpawnerPreDefine::abilityName);
}

void AbilitySpawnerPreDefine::PickMe(CharAvatar* picker) {
    if (!picker) return;
    LocalPickEffects(picker);
    if (!AbilitiesController::IsExist()) return;
    AbilitiesController* catalogue = AbilitiesController::Instance();
    // The collider goes off only once someone is served, so a refused bot on its own leaves the
    // pick-up open to the next racer. Bunched racers pass the same test one by one.
    if (!picker->isBot || caUsedByBots) {
        SetColliderOn(false);
        catalogue->PickSpecialcAbility(abilityName, this, picker);
    }
    for (CharAvatar* racer : Bunched(picker))
        if (!racer->isBot || caUsedByBots) {
            SetColliderOn(false);
            catalogue->PickSpecialcAbility(abilityName, this, racer);
        }
}
