/*
 * Flies a spark from a pick-up to a racer and asks for that racer's ability when it lands.
 * ShootTrail arms it with a target, Update moves it and detects the arrival, and ReturnToPool
 * resets it and hands it back to AbilitiesController. A set picker also marks the trail as busy,
 * so ShootTrail ignores calls until the reset has cleared it.
 */
#include "game/racers/abilities/AbilityPickTrail.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/foundation/SoundController.h"
#include "game/race/GameController.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/abilities/AbilitiesController.h"

#include <algorithm>

ENGINE_REGISTER(AbilityPickTrail);
ENGINE_REGISTER(AbilityPickTrailPool);

void AbilityPickTrail::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("tresholdToFinish", &AbilityPickTrail::tresholdToFinish)
        .Field("renderers", &AbilityPickTrail::renderers)
        .Field("pss", &AbilityPickTrail::pss);
}

void AbilityPickTrail::ShootTrail(CharAvatar* who, engine::Transform* sender) {
    if (picker || !who || !sender) return;
    transform()->SetPosition(sender->position());
    // Cleared after the jump to the sender, so no streak is drawn from where the trail last ended.
    if (auto* trail = GetComponent<engine::TrailRenderer>()) trail->Clear();
    picker = who;
    inFlight_ = true;
    lerpStep = who->isLocalPlayer ? 0.01f : 0.1f;
}

bool AbilityPickTrail::DestroyedInMenu() {
    if (!GameController::IsExist() ||
        GameController::Instance()->gameState != GameController::GameState::GAME_MAIN_MENU)
        return false;
    engine::Object::Destroy(gameObject());
    return true;
}

void AbilityPickTrail::Update() {
    if (DestroyedInMenu()) return;
    CharAvatar* who = picker.get();
    if (!who) {
        if (inFlight_) ReturnToPool(); // the picker is gone while the trail flew
        return;
    }
    t += engine::Time::deltaTime();
    // The wait ends here, before lerpStep grows, so the delay does not make the first movement
    // faster.
    if (t <= 0.0f) return;
    lerpStep += who->isLocalPlayer ? 0.017f : 0.02f;
    const engine::Vector3 target = who->transform()->position() + engine::Vector3{0.0f, 0.2f, 0.0f};
    // At 60 frames a second k equals lerpStep: for the local player 0.027 on the first moving
    // frame, 0.18 on the tenth. The clamp stops a long frame from overshooting the target.
    const float k = std::clamp(lerpStep * engine::Time::deltaTime() * 60.0f, 0.0f, 1.0f);
    const engine::Vector3 p = transform()->position();
    const engine::Vector3 next = p + (target - p) * k;
    transform()->SetPosition(next);
    // With t starting at -0.15, even a racer standing on the pick-up waits about 0.45 seconds for
    // the ability.
    if (t <= 0.3f || (target - next).magnitude() >= tresholdToFinish) return;
    // Only the driving client asks the catalogue; otherwise every client's copy of the trail would
    // request an ability for the same racer.
    if (who->IsDrivenHere() && AbilitiesController::IsExist()) {
        AbilitiesController* catalogue = AbilitiesController::Instance();
        if (!customAbility.empty())
            catalogue->GetAbilityByID(catalogue->GetAbilityID(customAbility), who->photonID);
        else
            catalogue->GetRndAbility(who->place, who->photonID);
    }
    if (who->isLocalPlayer && SoundController::IsExist())
        SoundController::Instance()->PlayBonusSound(SoundController::PICK_TRAIL);
    ReturnToPool();
}

void AbilityPickTrail::ReturnToPool() {
    picker = nullptr;
    inFlight_ = false;
    lerpStep = 0.0f;
    t = -0.15f;
    if (AbilitiesController::IsExist())
        AbilitiesController::Instance()->ReturnTrailToPool(this);
    else
        engine::Object::Destroy(gameObject());
}
