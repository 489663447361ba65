/*
 * Runs a meteor rain in two parts once the start message arrives. FireRain at once drops a shower
 * of small meteors near the local racer, using plain random numbers, so it differs between
 * clients. After the warm-up, Update fires volleys of big meteors chosen by seeded noise until
 * maxShots is reached. DestroyMe then stops the firing and FinalDestroy removes the object a
 * little later.
 */
#include "game/racers/abilities/MeteorRain.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Numbers.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/foundation/PseodoRandom.h"
#include "game/foundation/SoundController.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/GameController.h"
#include "game/race/MainCamera.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/abilities/AbilitySync.h"
#include "game/racers/abilities/Meteor.h"

ENGINE_REGISTER(MeteorRain);

void MeteorRain::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("meteorPrefab", &MeteorRain::meteorPrefab)
        .Field("meteorSmallPrefab", &MeteorRain::meteorSmallPrefab)
        .Field("maxMeteorsPerScene", &MeteorRain::maxMeteorsPerScene)
        .Field("shootPeriod", &MeteorRain::shootPeriod)
        .Field("shootRandom", &MeteorRain::shootRandom)
        .Field("maxShots", &MeteorRain::maxShots)
        .Field("targetShift", &MeteorRain::targetShift)
        .Field("raintresholdShift", &MeteorRain::raintresholdShift)
        .Field("warningDst", &MeteorRain::warningDst)
        .Field("volumeStep", &MeteorRain::volumeStep)
        .Field("cloud", &MeteorRain::cloud);
    // Registered under the name that DestroyMe hands to Invoke; the two strings must stay equal.
    b.Method("FinalDestroy", &MeteorRain::FinalDestroy);
}

// The rain stays active from creation; it shows nothing until it starts.
void MeteorRain::OnCreated() {
    abilitySync = GetComponent<AbilitySync>();
    if (AbilitySync* sync = abilitySync.get()) sync->Bind();
    target = transform()->position() - engine::Vector3{warningDst, 0.0f, 0.0f};
    if (engine::GameObject* c = cloud.get()) c->SetActive(false);
}

void MeteorRain::OnEnable() {
    if (firstEnabled_) return;
    firstEnabled_ = true;
    OnStart();
}

void MeteorRain::OnStart() { target = transform()->position() - engine::Vector3{warningDst, 0.0f, 0.0f}; }

// Sent through the server, so the owner's client also starts its rain when the message comes back
// to it.
void MeteorRain::MakeAction() { SendStartAtOwner(engine::RpcTarget::AllViaServer, false); }

void MeteorRain::ReciveSyncStart(engine::Vector3 pos) {
    Ability::ReciveSyncStart(pos);
    isSyncShoot = true;
    // Makes the first volley due as soon as the warm-up ends, without waiting another period.
    shootTime = shootPeriod;
    const CharAvatar* o = owner.get();
    // Places the rain about two seconds of running ahead of the owner. With pos.x 10 and speed 5,
    // x is 10 + 10 + 1 = 21 and the cloud stands at 15. Without an owner x stays at pos.x.
    const float x = o ? pos.x + 2.0f * o->speed + 1.0f : pos.x;
    transform()->SetPosition({x, pos.y, pos.z});
    target = transform()->position();
    if (engine::GameObject* c = cloud.get()) {
        c->SetActive(true);
        c->transform()->SetPosition({x - 6.0f, RailY(x - 6.0f) + 5.5f, pos.z + 0.5f}); // over the rivals ahead
    }
    FireRain();
}

// Height of the camera rail at x, or 0 when there is no game controller or camera.
float MeteorRain::RailY(float x) {
    const GameController* game = GameController::IsExist() ? GameController::Instance() : nullptr;
    const MainCamera* camera = game ? game->mainCamera.get() : nullptr;
    return camera ? camera->GetCameraRailY(x) : 0.0f;
}

void MeteorRain::FireRain() {
    if (SoundController::IsExist())
        if (engine::AudioSource* s =
                audioFX ? audioFX.get() : SoundController::Instance()->CreateSceneAudio(gameObject())) {
            audioFX = s;
            s->spatialBlend = 0.0f;
            SoundController::Instance()->SetAbilityAudioBy(s, abilityInfo.name, 0, IsOwnerLocal());
        }
    const CharAvatar* mine = PhotonController::LocalAvatar();
    Meteor* small = meteorSmallPrefab.get();
    // A client without a racer of its own gets the sound but no shower.
    if (!mine || !small) return;
    target = mine->transform()->position();
    for (int i = 0; i < kShowerSize; ++i) {
        // The cap counts all meteors on this client, big ones included, so a crowded scene gets
        // fewer than kShowerSize. Volley does not check it.
        if (mine->transform()->position().x <= target.x && Meteor::meteors < maxMeteorsPerScene) {
            Meteor* m = engine::Instantiate(small);
            // The impulse has to be varied before Shoot, which applies it immediately.
            m->impulce.x *= engine::Random::Range(0.75f, 1.5f);
            m->force.x *= engine::Random::Range(0.75f, 1.5f);
            const float ox = small->offset.x;
            const float oy = small->offset.y;
            // With an offset of -10 and a target at 20, the meteor starts between 10.1 and 10.5,
            // and up to 2 lower than the offset height.
            const float mx = target.x + ox + engine::Random::Range(0.1f, 0.5f);
            const float my = RailY(target.x + ox) + oy - engine::Random::Range(0.0f, 2.0f);
            m->Shoot(owner.get(), {mx, my, m->transform()->position().z});
        }
        target.x += targetShift;
    }
}

void MeteorRain::Update() {
    if (!isSyncShoot) return;
    shootTime += engine::Time::deltaTime();
    // The delay is 0 before the first volley, and both clocks run on through the warm-up.
    if (time >= kWarmUp && shootTime >= shootPeriod + rndDelay) Volley();
    time += engine::Time::deltaTime();
    // Clears isSyncShoot, so from the next frame Update returns early and no further volley
    // follows.
    if (shots >= maxShots) DestroyMe();
    if (engine::AudioSource* s = audioFX.get()) s->volume -= engine::Time::deltaTime() * volumeStep;
}

// Every client draws the same noise for the same racers in the same roster order.
void MeteorRain::Volley() {
    shots += 1;
    counter += 1;
    const int base = engine::TruncToInt(transform()->position().x);
    const double n = PseodoRandom::NoiseX01(engine::WrapAdd(base, counter), PseodoRandom::SeedID::SEED_OBSTACLE);
    shootTime = 0.0f;
    // Spreads noise from 0 to 1 over plus or minus shootRandom. With 0.2 and a period of 0.3, the
    // next volley comes after 0.1 to 0.5 seconds.
    rndDelay = shootRandom * static_cast<float>(n) * 2.0f - shootRandom;
    Meteor* big = meteorPrefab.get();
    if (!PhotonController::IsExist()) return;
    const CharAvatar* o = owner.get();
    for (CharAvatar* racer : PhotonController::Instance()->Racers()) {
        if (!racer) continue;
        target = racer->transform()->position();
        if (racer == o) continue;
        // Leaves out racers too far behind the owner: with a shift of -1 and the owner at 50,
        // those below 49.
        if (o && target.x < o->transform()->position().x + raintresholdShift) continue;
        // Advanced before the draw is judged, so a rejected racer still uses up its number and the
        // next one gets a different one.
        counter += 1;
        const auto draw = static_cast<float>(
            PseodoRandom::NoiseX01(engine::WrapAdd(base, counter), PseodoRandom::SeedID::SEED_OBSTACLE));
        if (draw < 0.2f || draw > 0.9f || !big) continue;
        Meteor* m = engine::Instantiate(big);
        const float ox = big->offset.x;
        m->Shoot(owner.get(), {target.x + ox, RailY(target.x + ox) + big->offset.y, m->transform()->position().z});
    }
}

void MeteorRain::BaseUpdate() {}

// End messages are ignored; the rain ends by its own count of volleys.
void MeteorRain::ReciveSyncEnd(engine::Vector3, int, int) {}

// Stops the firing but keeps the object for 3 more seconds. The IsInvoking check stops repeated
// calls from queuing a second removal.
void MeteorRain::DestroyMe() {
    isSyncShoot = false;
    if (!IsInvoking("FinalDestroy")) Invoke("FinalDestroy", 3.0f);
}

// Calls the base directly, because this class's DestroyMe would only schedule another wait.
void MeteorRain::FinalDestroy() { Ability::DestroyMe(); }
