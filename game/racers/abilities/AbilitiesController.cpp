/*
 * Keeps the ability catalogue and decides what a racer gets from a pick-up. AfterInitInstance
 * fills in icons, creates two trail pools and calls BuildAbilityChances, which sorts the
 * catalogue, fixes the ids and sets up the tables for drawing. A pick-up sends a pooled trail to
 * the picker; GetRndAbility chooses an id by place and chance, and GetAbilityByID makes the
 * networked object. Since ids are positions in the sorted list, the build has to come before the
 * first draw. locketRndPickers holds racers who drew a moment ago and blocks another draw until a
 * coroutine removes them.
 */
#include "game/racers/abilities/AbilitiesController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/net/NetObjects.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/foundation/SmartLogger.h"
#include "game/multiplayer/PhotonController.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/SoulCore.h"
#include "game/racers/abilities/Ability.h"
#include "game/racers/abilities/AbilityIcons.h"
#include "game/racers/abilities/AbilityPickTrail.h"
#include "game/racers/abilities/AbilitySpawner.h"

#include <algorithm>

ENGINE_REGISTER(AbilitiesController);

void AbilitiesController::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("abilities", &AbilitiesController::abilities)
        .Field("AbilityPickTrailPrefab", &AbilitiesController::AbilityPickTrailPrefab)
        .Field("enemySoulPickTrailPrefab", &AbilitiesController::enemySoulPickTrailPrefab)
        .Field("pickedAbilityDelay", &AbilitiesController::pickedAbilityDelay);
    b.Method("RemoveLockForPicker", &AbilitiesController::RemoveLockForPicker);
}

// ---------------------------------------------------------------- set-up

void AbilitiesController::AfterInitInstance() {
    // With an empty catalogue no pools are made; pick-ups then hide the spawner without a trail,
    // and GetRndAbility returns nullptr.
    if (abilities.empty()) return;
    // The pictures are drawn in code where the catalogue names none.
    for (const auto& a : abilities) {
        if (!a) continue;
        if (!a->abilityInfo.icon) a->abilityInfo.icon = AbilityIcons::For(a->abilityInfo.name);
        // Comes after the icon is filled in, so an entry with neither picture uses the drawn one
        // in both roles.
        if (!a->abilityInfo.statusIcon) a->abilityInfo.statusIcon = a->abilityInfo.icon;
    }
    // Trails hang under the manager, which lives for the whole run.
    auto* trails = gameObject()->AddComponent<AbilityPickTrailPool>();
    abilityPickTrailPool = trails;
    if (AbilityPickTrail* prefab = AbilityPickTrailPrefab.get()) trails->FillPool(3, transform(), prefab);
    auto* souls = gameObject()->AddComponent<AbilityPickTrailPool>();
    enemySoulPickTrailPool = souls;
    if (AbilityPickTrail* prefab = enemySoulPickTrailPrefab.get()) souls->FillPool(3, transform(), prefab);
    BuildAbilityChances();
}

// Turns the chances into running sums. Chances 20, 50 and 30 sort to 50, 30, 20, giving fixChance
// 0.5, 0.8 and 1.0 and ids 0, 1 and 2.
void AbilitiesController::BuildAbilityChances() {
    if (built_) return;
    built_ = true;
    // The loops below use entries without a null test, so the empty ones go first.
    std::erase_if(abilities, [](const engine::Ref<Ability>& a) { return !a; });
    float sum = 0.0f;
    for (const auto& a : abilities) sum += static_cast<float>(a->abilityInfo.chance);
    // Stable, so entries with equal chance keep their catalogue order and the same catalogue
    // yields the same ids.
    std::stable_sort(abilities.begin(), abilities.end(),
                     [](const engine::Ref<Ability>& x, const engine::Ref<Ability>& y) {
                         return x->abilityInfo.chance > y->abilityInfo.chance;
                     });
    float c = 0.0f;
    for (size_t i = 0; i < abilities.size(); ++i) {
        Ability* a = abilities[i].get();
        // When the chances sum to zero, fixChance is 0 throughout and the weighted draw in
        // GetRndAbility falls back to the first entry.
        if (sum > 0.0f) c = c + static_cast<float>(a->abilityInfo.chance) / sum;
        a->fixChance = c;
        a->abilityID = static_cast<int32_t>(i);
    }
    for (auto& slot : abilitiesForPlace) slot.clear();
    for (const auto& a : abilities)
        for (int32_t p : a->placePreferred) {
            if (p < 1 || p > kPlaceSlots) {
                SmartLogger::LogError("AbilitiesController: \"" + a->abilityInfo.name + "\" prefers place " +
                                      std::to_string(p) + ", outside 1 to 10; passed over");
                continue;
            }
            // Places count from 1 and slots from 0: an ability preferring 1 and 3 lands in slots 0
            // and 2.
            abilitiesForPlace[static_cast<size_t>(p - 1)].push_back(a);
        }
}

// ---------------------------------------------------------------- catalogue queries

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

// ---------------------------------------------------------------- pick-ups and trails

void AbilitiesController::PickAbility(AbilitySpawner* spawner, CharAvatar* picker) { _pickAbility(spawner, picker); }

void AbilitiesController::_pickAbility(AbilitySpawner* spawner, CharAvatar* picker) {
    if (!spawner || !picker) return;
    if (AbilityPickTrail* trail = GenAbilityTrailFromPool()) {
        // Pooled trails are reused, and one may still carry the name _pickSpecialAbility gave it.
        trail->customAbility.clear();
        trail->ShootTrail(picker, spawner->transform());
    }
    // Outside the branch: the spawner is hidden even when no trail could be had.
    spawner->Hide();
}

void AbilitiesController::PickSpecialcAbility(const std::string& ability, AbilitySpawner* spawner, CharAvatar* picker) {
    _pickSpecialAbility(ability, spawner, picker);
}

void AbilitiesController::_pickSpecialAbility(const std::string& ability, AbilitySpawner* spawner, CharAvatar* picker) {
    if (!spawner || !picker) return;
    if (AbilityPickTrail* trail = GenAbilityTrailFromPool()) {
        trail->customAbility = ability;
        trail->ShootTrail(picker, spawner->transform());
    }
    spawner->Hide();
}

void AbilitiesController::PickEnemySoul(SoulCore* soulCore, CharAvatar* picker) {
    if (!soulCore || !picker) return;
    AbilityPickTrail* trail = GenEnemySoulTrailFromPool();
    if (!trail) return;
    trail->ShootTrail(picker, soulCore->transform());
    const engine::Renderer* core = soulCore->myRenderer.get();
    const engine::Color colour = core ? core->drawMaterial().color() : engine::Color::white;
    for (auto& r : trail->renderers)
        if (engine::Renderer* renderer = r.get()) {
            renderer->material().SetColor(colour);
            renderer->material().SetColor("_TintColor", colour);
        }
    for (auto& p : trail->pss)
        if (engine::ParticleSystem* ps = p.get()) {
            ps->startColor = colour;
            ps->startColor2 = colour;
        }
}

AbilityPickTrail* AbilitiesController::GenAbilityTrailFromPool() {
    AbilityPickTrailPool* pool = abilityPickTrailPool.get();
    return pool ? pool->GetObject(transform()) : nullptr;
}

void AbilitiesController::ReturnTrailToPool(AbilityPickTrail* trail) {
    if (AbilityPickTrailPool* pool = abilityPickTrailPool.get())
        pool->AddToPool(trail);
    else if (trail)
        engine::Object::Destroy(trail->gameObject());
}

// Soul trails have a pool of their own; one taken here belongs back in it through
// ReturnEnemySoulToPool, or the two kinds would mix.
AbilityPickTrail* AbilitiesController::GenEnemySoulTrailFromPool() {
    AbilityPickTrailPool* pool = enemySoulPickTrailPool.get();
    return pool ? pool->GetObject(transform()) : nullptr;
}

void AbilitiesController::ReturnEnemySoulToPool(AbilityPickTrail* trail) {
    if (AbilityPickTrailPool* pool = enemySoulPickTrailPool.get())
        pool->AddToPool(trail);
    else if (trail)
        engine::Object::Destroy(trail->gameObject());
}

// ---------------------------------------------------------------- the choice

Ability* AbilitiesController::GetRndAbility(int place, int ownerID) {
    bool isLocal = false;
    if (PhotonController::IsExist())
        if (CharAvatar* racer = PhotonController::Instance()->GetAvatarByPhotonID(ownerID)) {
            isLocal = racer->isLocalPlayer;
            if (racer->myAbility) return nullptr;
        }
    if (locketRndPickers.contains(ownerID)) return nullptr;
    const int lastPlace = PhotonController::IsExist() ? PhotonController::Instance()->roomSize() : 0;
    // The last place is accepted whatever its number: with kPlaceSlots at 10, place 12 passes in a
    // room of 12 and fails in a room of 14.
    if (place < 1 || (place > kPlaceSlots - 1 && place != lastPlace)) {
        SmartLogger::LogError("AbilitiesController: a pick at place " + std::to_string(place) + " for racer " +
                              std::to_string(ownerID) + ", outside the place table; no ability");
        return nullptr;
    }
    if (abilities.empty()) return nullptr;
    // Set after the refusals above, so a refused pick does not lock the racer out. The lock stays
    // for pickedAbilityDelay seconds even if making the ability fails below.
    locketRndPickers[ownerID] = ownerID;
    StartCoroutine(RemoveLockForPicker(ownerID, pickedAbilityDelay));

    const float r = engine::Random::Range(0.0f, 1.0f);
    // The last place reads the final slot, not its own: in a room of 4, place 4 uses slot
    // kPlaceSlots - 1 while place 3 uses slot 2.
    const size_t slot = place == lastPlace ? static_cast<size_t>(kPlaceSlots - 1) : static_cast<size_t>(place - 1);
    const std::vector<engine::Ref<Ability>>* list = &abilities;
    int index = 0;
    int id = 0;
    // The integer range leaves out its upper end, so it yields 0, 1 or 2: two draws in three use
    // the place's own list, evenly among its entries.
    if (!abilitiesForPlace[slot].empty() && engine::Random::Range(0, 3) < 2) {
        list = &abilitiesForPlace[slot];
        index = engine::Random::Range(0, static_cast<int>(list->size()));
        id = (*list)[static_cast<size_t>(index)]->abilityID;
    } else {
        index = -1;
        // The first running sum above r wins: with sums 0.5, 0.8 and 1.0, an r of 0.65 gives index
        // 1.
        for (size_t i = 0; i < abilities.size(); ++i)
            if (r < abilities[i]->fixChance) {
                index = static_cast<int>(i);
                break;
            }
        if (index < 0) index = 0;
        id = index;
    }
    // The local player sees the same ability twice in a row less often.
    if (isLocal) {
        float a = 0.0f;
        // A repeat of the last ability is swapped with chance 0.6, or 0.9 if it was also the one
        // before; a repeat of the older one alone leaves a at 0 and stays.
        if (id == abilityPrevID) a = id != abilityPrev2ID ? 0.6f : 0.9f;
        if (engine::Random::Range(0.0f, 1.0f) < a) {
            const int count = static_cast<int>(list->size());
            // Walks backwards through the list it was drawn from, wrapping from 0 to the end,
            // until an id differs from both recent ones. The limit of four steps ends the walk in
            // short lists, where a repeat can remain.
            for (int step = 0; step < 4; ++step) {
                if (id != abilityPrevID && id != abilityPrev2ID) break;
                index = index - 1 < 0 ? count - 1 : index - 1;
                id = (*list)[static_cast<size_t>(index)]->abilityID;
            }
        }
        // The older id is saved first; the other order would leave both equal.
        abilityPrev2ID = abilityPrevID;
        abilityPrevID = id;
    }
    return GetAbilityByID(id, ownerID);
}

Ability* AbilitiesController::GetAbilityByID(int abilityID, int ownerId) {
    const Ability* entry = Entry(abilityID);
    if (!entry) {
        SmartLogger::LogError("AbilitiesController: no ability of id " + std::to_string(abilityID) + " for racer " +
                              std::to_string(ownerId) + "; none made");
        return nullptr;
    }
    const std::string path = std::string(ABILITIES_HOLDER) + entry->gameObject()->name();
    // The owner's id travels as instantiation data with the new object. The path is the holder
    // prefix plus the entry's object name, so a template must exist under that name.
    engine::GameObject* made =
        engine::NetObjects::Instantiate(path, {}, {}, 0, engine::ValueList{engine::Value(int32_t{ownerId})});
    if (!made) {
        SmartLogger::LogError("AbilitiesController: the room service made nothing of \"" + path + "\"");
        return nullptr;
    }
    return made->GetComponent<Ability>();
}

engine::Coroutine AbilitiesController::RemoveLockForPicker(int ownerID, float delayTime) {
    co_await engine::WaitForSeconds(delayTime);
    locketRndPickers.erase(ownerID);
}
