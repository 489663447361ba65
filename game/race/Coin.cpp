/*
 * Runs a coin through spinning, paying, hiding and coming back, and sends it home when it is no
 * longer needed. A touch or a magnet leads to TriggerCollect, which hides the coin and schedules
 * ShowUpPickedCoin to activate it again. CheckDisabler sets boostPerformance, which stops Update
 * and so the spin and the flight. The flags in coinState record the coin's origin, by which
 * ReturnToPool chooses where it goes.
 */
#include "game/race/Coin.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "game/race/CoinController.h"
#include "game/race/EnvPoolHolder.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/CharSuppColliderData.h"

#include <algorithm>

ENGINE_REGISTER(Coin);

void Coin::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("coinLevel", &Coin::coinLevel)
        .Field("rotateFactor", &Coin::rotateFactor)
        .Field("cost", &Coin::cost)
        .Field("face", &Coin::face)
        .Method("ShowUpPickedCoin", &Coin::ShowUpPickedCoin);
}

namespace {
bool InRace() {
    return GameController::IsExist() && GameController::Instance()->gameState == GameController::GameState::GAME_PLAY;
}
} // namespace

void Coin::OnEnable() {
    // A picked coin coming back keeps its frozen flag.
    const bool frozen = boostPerformance;
    // Activated clears boostPerformance, so the flag is read before this call and put back after
    // it.
    Activated();
    if (showingUp_) boostPerformance = frozen;
}

void Coin::Activated() {
    CancelInvoke();
    SetAutoDestroy(true);
    boostPerformance = false;
}

// Also ends a flight, so a coin caught beside a racer reappears where it was laid.
void Coin::OnDisable() {
    CancelInvoke();
    StopFollowing();
}

void Coin::Start() {
    if (!InRace()) ReturnToPool();
}

void Coin::Spawn(int) { coinState |= SPAWNED; }

void Coin::PrepareCoin() {
    Clear();
    coinState |= FROM_POOL;
}

void Coin::Clear() { time = 0.0f; }

void Coin::Update() {
    if (boostPerformance) return;
    const float dt = engine::Time::deltaTime();
    time += dt;
    engine::Transform* t = transform();
    // The phase comes from x, so coins one unit apart are 50 degrees out of step. At x 2 and 0.5 s
    // with rotateFactor 120 the angle is 60 + 100 = 160.
    spawnedX = t->position().x * distanceRotFactor;
    engine::Transform* spin = face.get() ? face.get() : t;
    spin->SetLocalEulerAngles({0.0f, rotateFactor * time + spawnedX, 0.0f});
    if (!isFollowing) return;
    CharAvatar* target = coinFollow.followTo.get();
    if (!target) return;
    // The pull grows every frame, so the coin speeds up and can catch a running racer. At 60
    // frames per second the first step covers 0.02 of the gap, the next 0.03; the clamp keeps a
    // long frame from overshooting.
    coinFollow.lerp += 0.01f;
    const float k = std::clamp(coinFollow.lerp * dt * 60.0f, 0.0f, 1.0f);
    t->SetPosition(engine::Vector3::Lerp(t->position(), target->transform()->position(), k));
}

void Coin::CheckDisabler() {
    Level* level = GameController::CurrentLevel();
    if (!level) return;
    const float x = transform()->position().x;
    // Tested first, so a coin behind both edges is returned rather than frozen.
    if (x <= level->playerViewRect.xMin()) {
        ReturnToPool();
        return;
    }
    if (x <= level->localplayerViewRect.xMin()) boostPerformance = true;
}

CharAvatar* Coin::RacerOf(engine::Collider2D* other) {
    if (!other) return nullptr;
    engine::GameObject* object = other->gameObject();
    // A marker without a racer falls through to the tag test.
    if (auto* data = object->GetComponent<CharSuppColliderData>())
        if (CharAvatar* racer = data->myCharAvatar.get()) return racer;
    if (object->CompareTag("Player")) return object->GetComponent<CharAvatar>();
    return nullptr;
}

void Coin::OnTriggerEnter2D(engine::Collider2D* other) {
    if (CharAvatar* racer = RacerOf(other)) TriggerCollect(racer);
}

void Coin::TriggerCollect(CharAvatar* charAvatar) {
    if (!charAvatar) return;
    charAvatar->AddSouls(cost);
    gameObject()->SetActive(false);
    // After hiding, whose cancel would take it; timed calls go on while the coin is hidden.
    Invoke("ShowUpPickedCoin", kShowUpDelay);
}

void Coin::ShowUpPickedCoin() {
    if (!InRace()) {
        engine::Object::Destroy(gameObject());
        return;
    }
    // Raised for this one activation only, so that OnEnable unfreezes the coin on any other.
    showingUp_ = true;
    gameObject()->SetActive(true);
    showingUp_ = false;
    StopFollowing();
}

void Coin::FollowToPlayer(CharAvatar* followTo) {
    if (!followTo) return;
    // A frozen coin skips Update and could not fly, so it pays now.
    if (boostPerformance) {
        TriggerCollect(followTo);
        return;
    }
    if (isFollowing) return;
    isFollowing = true;
    coinFollow.followTo = followTo;
    // Kept relative to the parent, so the coin finds its place again even if the parent has moved
    // meanwhile.
    coinFollow.cachedlocalPos = transform()->localPosition();
    coinFollow.lerp = 0.01f;
}

void Coin::StopFollowing() {
    if (!isFollowing) return;
    isFollowing = false;
    transform()->SetLocalPosition(coinFollow.cachedlocalPos);
    coinFollow.followTo = nullptr;
}

void Coin::ReturnToPool() {
    // Drops a pending show-up, which would otherwise activate a coin already back in its pool.
    CancelInvoke();
    Clear();
    CoinController* controller = CoinController::IsExist() ? CoinController::Instance() : nullptr;
    engine::Transform* parent = transform()->parent();
    const bool underController = controller && parent == controller->transform();
    if ((coinState & FROM_POOL) && controller) {
        controller->ReturnToPool(this);
        return;
    }
    const bool spawned = (coinState & SPAWNED) != 0;
    if (!underController && isPoolElement) {
        if (EnvPoolHolder* holder = EnvPoolHolder::Instance()) holder->ReturnToPool(this);
        return;
    }
    // A coin of a road object stays with it.
    if (spawned && !underController) return;
    engine::Object::Destroy(gameObject());
}
