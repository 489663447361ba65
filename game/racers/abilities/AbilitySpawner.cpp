/*
 * Runs a road pick-up through its cycle of appearing, being touched, shrinking and coming back.
 * Awake switches the object off and Spawn switches it on when a noise roll, seeded by position,
 * passes. A touch goes through PickMe to the catalogue, for the toucher first and then for the
 * racers bunched around the pick-up. OnEnable is the shared reset, run on activation and again by
 * the delayed RespawnSelf.
 */
#include "game/racers/abilities/AbilitySpawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "game/foundation/SoundController.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/ChallengeEvents.h"
#include "game/race/RaceScreen.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/abilities/AbilitiesController.h"
#include "game/racers/abilities/Ability.h"

#include <cmath>

ENGINE_REGISTER(AbilitySpawner);

void AbilitySpawner::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("look", &AbilitySpawner::look);
    // Registered by name because Hide schedules it through Invoke with this string.
    b.Method("RespawnSelf", &AbilitySpawner::RespawnSelf);
}

void AbilitySpawner::Awake() {
    myCollider = GetComponent<engine::CircleCollider2D>();
    if (engine::CircleCollider2D* c = myCollider.get()) c->SetIsTrigger(true);
    // Awake and OnEnable share this guard so the scale is read once; reading it again during a
    // shrink would keep the smaller size for good.
    if (!isInit) {
        baseScale = transform()->localScale();
        isInit = true;
    }
    gameObject()->SetActive(false);
}

void AbilitySpawner::SetColliderOn(bool on) {
    if (engine::CircleCollider2D* c = myCollider.get()) c->SetEnabled(on);
}

void AbilitySpawner::Spawn(int) {
    const engine::Vector3 p = transform()->position();
    // Built from the position alone, the seed argument being ignored, so clients with the same
    // layout roll the same result. A pick-up at x 12.7, y 3.46 gets 12 * 30000 + 34 = 360034.
    sharedID = engine::WrapAdd(engine::WrapMul(engine::TruncToInt(p.x), 30000), engine::TruncToInt(p.y * 10.0f));
    // A respawn still pending from the previous use must not fire after the new roll.
    Clear();
    if (Passes(Noise(sharedID, PseodoRandom::SeedID::SEED_ABILITY), spawnChance)) {
        gameObject()->SetActive(true);
        SetColliderOn(true);
    } else {
        gameObject()->SetActive(false);
    }
}

void AbilitySpawner::Clear() { CancelInvoke("RespawnSelf"); }

void AbilitySpawner::OnEnable() {
    CancelInvoke("RespawnSelf");
    isHiding = false;
    SetColliderOn(true);
    if (!isInit) {
        baseScale = transform()->localScale();
        isInit = true;
    }
    transform()->SetLocalScale(baseScale);
}

void AbilitySpawner::RespawnSelf() { OnEnable(); }

void AbilitySpawner::Update() {
    if (engine::GameObject* l = look.get()) {
        // Bobs and sways; the phase follows the x, so neighbours do not move in step.
        const float t = engine::Time::time() * 2.6f + transform()->position().x;
        l->transform()->SetLocalPosition({0.0f, 0.08f * std::sin(t), 0.0f});
        l->transform()->SetLocalEulerAngles({0.0f, 0.0f, 8.0f * std::sin(t * 0.5f)});
    }
    if (!isHiding) return;
    const engine::Vector3 s = transform()->localScale();
    // Each update keeps 90% of the scale, so about 35% is left after ten; the size nears zero
    // without reaching it, and OnEnable puts baseScale back.
    transform()->SetLocalScale(s + (engine::Vector3{} - s) * 0.1f);
}

void AbilitySpawner::Hide() {
    isHiding = true;
    Invoke("RespawnSelf", respawnDelay);
}

void AbilitySpawner::OnTriggerEnter2D(engine::Collider2D* other) {
    if (CharAvatar* racer = Ability::RacerOf(other)) PickMe(racer);
}

void AbilitySpawner::LocalPickEffects(const CharAvatar* picker) {
    if (!picker->isLocalPlayer) return;
    if (SoundController::IsExist()) SoundController::Instance()->PlayBonusSound(SoundController::ABILITY);
    ChallengeEvents::AddMData(ChallengeEvents::Kind::collectAbility, 1);
    RaceScreen::RollAbility();
}

std::vector<CharAvatar*> AbilitySpawner::Bunched(const CharAvatar* picker) const {
    std::vector<CharAvatar*> out;
    if (!PhotonController::IsExist()) return out;
    // Distance is measured from the pick-up, not from the picker, who is left out because PickMe
    // serves him separately.
    const engine::Vector3 p = transform()->position();
    for (CharAvatar* racer : PhotonController::Instance()->Racers())
        if (racer && racer != picker && (racer->GetCenter() - p).magnitude() <= kBunchDistance) out.push_back(racer);
    return out;
}

void AbilitySpawner::PickMe(CharAvatar* picker) {
    if (!picker) return;
    // Off before anything else, so another touch cannot start a second pick; OnEnable turns it on
    // again.
    SetColliderOn(false);
    LocalPickEffects(picker);
    // Without a catalogue no trail can be sent, so the pick-up hides itself here and still
    // respawns.
    if (!AbilitiesController::IsExist()) {
        Hide();
        return;
    }
    AbilitiesController* catalogue = AbilitiesController::Instance();
    catalogue->PickAbility(this, picker);
    for (CharAvatar* racer : Bunched(picker)) catalogue->PickAbility(this, racer);
}
