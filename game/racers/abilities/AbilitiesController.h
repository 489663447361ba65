#pragma once

#include "engine/core/Object.h"
#include "game/foundation/Singleton.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Ability;
namespace engine {
class Sprite;
}

// The ability catalogue, its chance table and place lists, and the random pick of a racer's ability.
class AbilitiesController : public Singleton<AbilitiesController> {
    ENGINE_CLASS(AbilitiesController, Singleton<AbilitiesController>)

public:
    std::vector<engine::Ref<Ability>> abilities; // the catalogue's templates, sorted at set-up
    std::map<int32_t, int32_t> locketRndPickers;
    int32_t abilityPrevID = -1;
    int32_t abilityPrev2ID = -1;

    // Empties the pick locks; every race starts with it.
    void ClearAll() { locketRndPickers.clear(); }

    // Catalogue queries (positions are ability ids).
    bool IsAbilityKill(int abilityID) const;
    int GetAbilityID(const std::string& abilityName) const;
    std::shared_ptr<engine::Sprite> GetAbilityIco(const std::string& abilityName) const;
    std::shared_ptr<engine::Sprite> GetAbilityStatusIco(const std::string& abilityName) const;
    int GetAbilitiesCount() const { return static_cast<int>(abilities.size()); }
    // "" for an id outside the catalogue.
    std::string GetAbilityName(int abID) const;

    void AfterInitInstance() override {}

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    const Ability* Entry(int abilityID) const;
    const Ability* Entry(const std::string& abilityName) const;
};
