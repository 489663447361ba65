#pragma once

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "game/foundation/Singleton.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Ability;
class AbilityPickTrail;
class AbilityPickTrailPool;
class AbilitySpawner;
class CharAvatar;
class SoulCore;
namespace engine {
class Sprite;
}

// The ability catalogue, its chance table and place lists, and the random pick of a racer's ability.
class AbilitiesController : public Singleton<AbilitiesController> {
    ENGINE_CLASS(AbilitiesController, Singleton<AbilitiesController>)

public:
    static constexpr const char* ABILITIES_HOLDER = "Abilities/AbilitiesHolder/";
    static constexpr int kPlaceSlots = 10; // places 1..9, and slot 9 for the last place

    std::vector<engine::Ref<Ability>> abilities; // the catalogue's templates, sorted at set-up
    // Slot p-1 for places 1..9, slot 9 for the last place; an empty slot names no ability.
    std::array<std::vector<engine::Ref<Ability>>, kPlaceSlots> abilitiesForPlace;
    engine::Ref<AbilityPickTrail> AbilityPickTrailPrefab;
    engine::Ref<AbilityPickTrail> enemySoulPickTrailPrefab;
    float pickedAbilityDelay = 0.2f;
    engine::Ref<AbilityPickTrailPool> abilityPickTrailPool;
    engine::Ref<AbilityPickTrailPool> enemySoulPickTrailPool;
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

    // Sorts the catalogue by weight (stable), gives ids and chance bounds, and fills the place lists.
    void BuildAbilityChances();

    // A trail from the pick-up to the picker; the picker's driving client makes the ability on arrival.
    void PickAbility(AbilitySpawner* spawner, CharAvatar* picker);
    void PickSpecialcAbility(const std::string& ability, AbilitySpawner* spawner, CharAvatar* picker);
    // A trail in the dead rival's colour from its soul core to the picker.
    void PickEnemySoul(SoulCore* soulCore, CharAvatar* picker);

    AbilityPickTrail* GenAbilityTrailFromPool();
    void ReturnTrailToPool(AbilityPickTrail* trail);
    AbilityPickTrail* GenEnemySoulTrailFromPool();
    void ReturnEnemySoulToPool(AbilityPickTrail* trail);

    // The random choice for a racer at a race place (1-based; the room's size is the last place): none
    // while it holds an ability or was picked for less than pickedAbilityDelay ago, and for a place
    // outside the table (logged).
    Ability* GetRndAbility(int place, int ownerID);
    // Makes the ability of that id for the owner on every client; none for an id outside the catalogue
    // (logged) or when the room service makes nothing.
    Ability* GetAbilityByID(int abilityID, int ownerId);
    engine::Coroutine RemoveLockForPicker(int ownerID, float delayTime);

    void AfterInitInstance() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    const Ability* Entry(int abilityID) const;
    const Ability* Entry(const std::string& abilityName) const;
    void _pickAbility(AbilitySpawner* spawner, CharAvatar* picker);
    void _pickSpecialAbility(const std::string& ability, AbilitySpawner* spawner, CharAvatar* picker);
    bool built_ = false;
};
