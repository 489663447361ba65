#include "game/racers/abilities/AbilitiesController.h"

#include "engine/core/Reflect.h"
#include "game/racers/abilities/Ability.h"

ENGINE_REGISTER(AbilitiesController);

void AbilitiesController::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("abilities", &AbilitiesController::abilities);
}

const Ability* AbilitiesController::Entry(int abilityID) const {
    if (abilityID < 0 || abilityID >= GetAbilitiesCount()) return nullptr;
    return abilities[static_cast<size_t>(abilityID)].get();
}

const Ability* AbilitiesController::Entry(const std::string& abilityName) const {
    return Entry(GetAbilityID(abilityName));
}

bool AbilitiesController::IsAbilityKill(int abilityID) const {
    const Ability* a = Entry(abilityID);
    return a && a->isKill;
}

int AbilitiesController::GetAbilityID(const std::string& abilityName) const {
    for (size_t i = 0; i < abilities.size(); ++i)
        if (abilities[i] && abilities[i]->abilityInfo.name == abilityName) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<engine::Sprite> AbilitiesController::GetAbilityIco(const std::string& abilityName) const {
    const Ability* a = Entry(abilityName);
    return a ? a->abilityInfo.icon : nullptr;
}

std::shared_ptr<engine::Sprite> AbilitiesController::GetAbilityStatusIco(const std::string& abilityName) const {
    const Ability* a = Entry(abilityName);
    return a ? a->abilityInfo.statusIcon : nullptr;
}

std::string AbilitiesController::GetAbilityName(int abID) const {
    const Ability* a = Entry(abID);
    return a ? a->abilityInfo.name : std::string();
}
