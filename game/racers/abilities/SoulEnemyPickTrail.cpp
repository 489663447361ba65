/*
 * Moves a soul toward its picker frame by frame, pays the picker on arrival and then hands the
 * object back. Update does the flight and ReturnToPool resets the state it shares with the next
 * flight, so both ends of a flight, arrival and a lost picker, go through it.
 */
#include "game/racers/abilities/SoulEnemyPickTrail.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/foundation/SoundController.h"
#include "game/race/ChallengeEvents.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/abilities/AbilitiesController.h"

#include <algorithm>

ENGINE_REGISTER(SoulEnemyPickTrail);

void SoulEnemyPickTrail::Reflect(engine::ClassBuilder<engine::Component>&) {}

void SoulEnemyPickTrail::Update() {
    if (DestroyedInMenu()) return;
    CharAvatar* who = picker.get();
    if (!who) {
        // Without a picker, an idle soul just waits, while one in flight goes back unpaid.
        if (inFlight_) ReturnToPool();
        return;
    }
    t += engine::Time::deltaTime();
    if (t <= 0.0f) return;
    lerpStep += who->isLocalPlayer ? 0.0075f : 0.0125f;
    const engine::Vector3 target = who->transform()->position() + engine::Vector3{0.1f, 0.4f, 0.0f};
    // lerpStep grows each frame, so the pull gets stronger until the soul catches even a moving
    // racer. At 60 frames per second k equals lerpStep: 0.075 after ten frames for the local
    // player, 0.125 for others.
    const float k = std::clamp(lerpStep * engine::Time::deltaTime() * 60.0f, 0.0f, 1.0f);
    const engine::Vector3 p = transform()->position();
    const engine::Vector3 next = p + (target - p) * k;
    transform()->SetPosition(next);
    if ((target - next).magnitude() >= tresholdToFinish) return;
    if (who->isLocalPlayer) {
        if (SoundController::IsExist()) SoundController::Instance()->PlayBonusSound(SoundController::PICK_TRAIL);
        ChallengeEvents::AddMData(ChallengeEvents::Kind::enemySoul, 1);
    }
    who->AddSoulsBySouls(kSouls);
    ReturnToPool();
}

void SoulEnemyPickTrail::ReturnToPool() {
    picker = nullptr;
    inFlight_ = false;
    lerpStep = 0.0f;
    // The negative start makes the next flight hang still for 0.2 seconds.
    t = -0.2f;
    if (AbilitiesController::IsExist())
        AbilitiesController::Instance()->ReturnEnemySoulToPool(this);
    else
        engine::Object::Destroy(gameObject());
}
