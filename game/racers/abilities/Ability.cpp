/*
 * Shared behaviour under the ability kinds: the start on each client, following and fading,
 * sounds, the choice of the client that judges a contact, and the record of a kill. An ability
 * waits inactive after creation; the start message sets syncStarted_ and activates the object, and
 * that activation leads through OnEnable to OnStart. OnEnable ignores an activation that comes
 * before the flag, so this order must hold. Owner and sync can each be missing when a method runs,
 * so both are tested before use.
 */
#include "game/racers/abilities/Ability.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/net/PhotonView.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "game/foundation/SoundController.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/ChallengeEvents.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/race/RaceScreen.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/CharSuppColliderData.h"
#include "game/racers/TapController.h"
#include "game/racers/abilities/AbilitiesController.h"
#include "game/racers/abilities/AbilitySync.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(Ability);

void Ability::Reflect(engine::ClassBuilder<engine::Component>& b) {
    // The id and chance bound are set on the catalogue's templates at set-up; copies carry them.
    b.Field("fixChance", &Ability::fixChance)
        .Field("abilityID", &Ability::abilityID)
        .Field("isKill", &Ability::isKill)
        .Field("abilityInfo", &Ability::abilityInfo)
        .Field("placePreferred", &Ability::placePreferred)
        .Field("sizeMulSync", &Ability::sizeMulSync)
        .Field("spriteRenderer", &Ability::spriteRenderer)
        .Field("endblinkDuration", &Ability::endblinkDuration)
        .Field("blinkPeriodMul", &Ability::blinkPeriodMul)
        .Field("startVolume", &Ability::startVolume);
}

void Ability::AbilityInfo::Reflect(engine::ClassBuilder<AbilityInfo>& b) {
    b.Field("name", &AbilityInfo::name)
        .Field("icon", &AbilityInfo::icon)
        .Field("statusIcon", &AbilityInfo::statusIcon)
        .Field("chance", &AbilityInfo::chance);
}

// ---------------------------------------------------------------- creation and start

void Ability::Awake() { OnCreated(); }

// Both lists are emptied before they are filled, so a repeated call can't list a collider twice;
// OnEnable would then enlarge that collider twice.
void Ability::OnCreated() {
    abilitySync = GetComponent<AbilitySync>();
    if (AbilitySync* sync = abilitySync.get()) sync->Bind();
    hitCircleColliders.clear();
    hitBoxColliders.clear();
    for (auto* c : gameObject()->GetComponents<engine::CircleCollider2D>()) hitCircleColliders.emplace_back(c);
    for (auto* c : gameObject()->GetComponents<engine::BoxCollider2D>()) hitBoxColliders.emplace_back(c);
    // Switching off comes last. The object then stays inactive until ReciveSyncStart turns it on.
    gameObject()->SetActive(false);
}

void Ability::OnEnable() {
    // An activation before the start message returns without setting firstEnabled_, so the real
    // start still gets its turn. Later activations stop here too, which keeps the hit areas from
    // growing again and OnStart from running twice.
    if (firstEnabled_ || !syncStarted_) return;
    firstEnabled_ = true;
    // Other clients judge hits on a late picture of the owner: their hit areas are larger.
    if (!IsOwnerLocal()) {
        // With the default sizeMulSync of 2, a radius of 0.5 becomes 1 and a 1 by 2 box becomes 2
        // by 4. An ability without an owner is enlarged as well, because IsOwnerLocal is false for
        // it.
        for (auto& c : hitCircleColliders)
            if (c) c->SetRadius(c->radius() * sizeMulSync);
        for (auto& c : hitBoxColliders)
            if (c) c->SetSize(c->size() * sizeMulSync);
    }
    OnStart();
}

void Ability::ReciveSyncStart(engine::Vector3) {
    // The flag has to be set before SetActive, since OnEnable reads it as soon as the activation
    // reaches it.
    syncStarted_ = true;
    gameObject()->SetActive(true);
    AbilitySync* sync = abilitySync.get();
    CharAvatar* o = owner.get();
    // An attached ability gives up the holder's slot once it starts. The comparison with this
    // leaves the slot alone if the racer already holds a different ability.
    if (sync && sync->atachToAvatar && o && o->myAbility.get() == this) o->myAbility = nullptr;
}

void Ability::OnStart() {}
void Ability::MakeAction() {}
void Ability::ReciveSyncCustom(int, const engine::ValueList&) {}
void Ability::ReciveSyncEnd(engine::Vector3, int, int) {}

void Ability::BaseUpdate() {
    CharAvatar* o = owner.get();
    if (!o) {
        DestroyMe();
        return;
    }
    transform()->SetPosition(o->transform()->position());
}

void Ability::DestroyMe() {
    // Clearing the owner first makes calls that still reach this ability treat it as ownerless:
    // IsOwnerLocal turns false and AttachToOwner does nothing.
    owner = nullptr;
    engine::Object::Destroy(gameObject());
}

// ---------------------------------------------------------------- fading

float Ability::Alpha() const {
    const engine::Renderer* r = spriteRenderer.get();
    if (!r) return 1.0f;
    const engine::Material& m = r->drawMaterial();
    return m.HasProperty("_Alpha") ? m.GetFloat("_Alpha") : 1.0f;
}

// Alpha lives on the renderer's own material, so the catalogue's template is never changed.
void Ability::SetAlpha(float a) {
    if (engine::Renderer* r = spriteRenderer.get()) r->material().SetFloat("_Alpha", std::clamp(a, 0.0f, 1.0f));
}

float Ability::ScaleX() const { return transform()->localScale().x; }

void Ability::SetUniformScale(float s) { transform()->SetLocalScale({s, s, s}); }

void Ability::blinking(float time, float maxDuration) {
    // The angle is zero when time equals maxDuration + endblinkDuration, so the wave peaks at that
    // moment. With blinkPeriodMul at 19 one blink takes 2π / 19, about 0.33 of the unit of time.
    const float a = std::cos((time - maxDuration - endblinkDuration) * blinkPeriodMul);
    const float alpha = Alpha();
    // Opacity moves a fifth of the way to a target between -0.15 and 0.85, and SetAlpha clamps the
    // result. From 1 at the wave's peak it goes to 1 + (0.85 - 1) * 0.2 = 0.97. The loop's volume
    // swings between 0.2 and 1 times startVolume.
    SetAlpha(alpha + (0.5f * a + 0.35f - alpha) * 0.2f);
    if (IsOwnerLocal())
        if (engine::AudioSource* loop = audioLoopFX.get()) loop->volume = (0.4f * a + 0.6f) * startVolume;
}

// Steps are per call, not per second, so the speed follows the call rate. Scale closes 17.5% of
// its gap to 1 each time (0, 0.175, 0.319), while opacity rises evenly from 0 to 1 in eight calls.
void Ability::showing() {
    const float s = ScaleX();
    SetUniformScale(s + (1.0f - s) * 0.175f);
    SetAlpha(std::min(Alpha() + 0.125f, 1.0f));
    if (IsOwnerLocal())
        if (engine::AudioSource* loop = audioLoopFX.get()) loop->volume = std::min(loop->volume + 0.125f, startVolume);
}

// The reverse of showing, also stepped per call: opacity loses 0.1 and scale keeps 70% each time
// (1, 0.7, 0.49). Scale only nears zero, at about 0.03 after ten calls, so test the opacity rather
// than the scale for the end.
void Ability::hiding() {
    SetAlpha(std::max(Alpha() - 0.1f, 0.0f));
    if (IsOwnerLocal())
        if (engine::AudioSource* loop = audioLoopFX.get()) loop->volume = std::max(loop->volume - 0.1f, 0.0f);
    const float s = ScaleX();
    SetUniformScale(s + (0.0f - s) * 0.3f);
}

void Ability::HideAbility() {
    for (auto* r : gameObject()->GetComponentsInChildren<engine::Renderer>(true))
        if (!dynamic_cast<engine::ParticleSystem*>(r)) r->SetEnabled(false);
    for (auto* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Stop(false);
}

// Turns on each non-particle renderer it finds, including one that was already off before
// HideAbility ran.
void Ability::ShowAbility() {
    for (auto* r : gameObject()->GetComponentsInChildren<engine::Renderer>(true))
        if (!dynamic_cast<engine::ParticleSystem*>(r)) r->SetEnabled(true);
    for (auto* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Play(false);
}

// ---------------------------------------------------------------- sound

engine::AudioSource* Ability::Source(int type) {
    // Type 1 has the loop source to itself and the other types share audioFX. A source is made on
    // first use and kept in its field; without a SoundController the field stays empty and the
    // next call tries again.
    engine::Ref<engine::AudioSource>& slot = type == 1 ? audioLoopFX : audioFX;
    if (!slot && SoundController::IsExist()) slot = SoundController::Instance()->CreateSceneAudio(gameObject());
    return slot.get();
}

void Ability::PlaySound(int type) {
    if (type < 0 || type > 3) return;
    engine::AudioSource* source = Source(type);
    if (source && SoundController::IsExist())
        SoundController::Instance()->SetAbilityAudioBy(source, abilityInfo.name, type, IsOwnerLocal());
}

// Reads the fields directly instead of calling Source, so stopping a sound that never played
// creates nothing. Types 0 and 2 share a source, so stopping either one cuts off whatever that
// source is playing.
void Ability::StopSound(int type) {
    engine::AudioSource* source = nullptr;
    if (type == 0 || type == 2) source = audioFX.get();
    if (type == 1) source = audioLoopFX.get();
    if (source) source->Stop();
}

// ---------------------------------------------------------------- who judges contacts

bool Ability::IsOwnerLocal() const {
    const CharAvatar* o = owner.get();
    return o && o->isLocalPlayer;
}

bool Ability::IsOwnerDrivenHere() const {
    const CharAvatar* o = owner.get();
    return o && o->IsDrivenHere();
}

bool Ability::IsAbilityCanTrigered() const {
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    // An object without a PhotonView passes, so an ability that isn't networked is judged locally.
    if (view && !view->isMine()) return false;
    if (!TapController::IsExist()) return false;
    const TapController* tap = TapController::Instance();
    const float left = tap->GetTappedPlanePos({0.0f, 0.0f, 0.0f}).x;
    const float right = tap->GetTappedPlanePos({static_cast<float>(engine::Screen::width()),
                                                static_cast<float>(engine::Screen::height()), 0.0f})
                            .x;
    const float x = transform()->position().x;
    // Only x counts, so height never rules a contact out. With screen edges at -8 and 8, an
    // ability at x = 9 still passes and one at 9.5 does not.
    return left <= x + 1.0f && right >= x - 1.0f;
}

CharAvatar* Ability::RacerOf(const engine::Collider2D* other) {
    const auto* data = other ? other->gameObject()->GetComponent<CharSuppColliderData>() : nullptr;
    return data ? data->myCharAvatar.get() : nullptr;
}

bool Ability::PassesVictimRule(const CharAvatar* racer) const {
    if (!racer || racer == owner.get()) return false;
    // Two clients may judge a contact: the one that owns the ability, while it is near the screen,
    // and the one that drives the racer. Both can accept the same contact.
    if (!IsAbilityCanTrigered() && !racer->IsDrivenHere()) return false;
    return racer->IsCanBeShotAt();
}

bool Ability::InPlayerView() const {
    const Level* level = GameController::CurrentLevel();
    return level && level->IsInPlayerViewRect(transform()->position().x);
}

void Ability::Send(const char* method, engine::RpcTarget target, const engine::ValueList& args, bool flush) {
    if (AbilitySync* sync = abilitySync.get()) sync->Send(method, target, args, flush);
}

void Ability::SendStartAtOwner(engine::RpcTarget target, bool flush) {
    CharAvatar* o = owner.get();
    if (!o) {
        // The qualified call runs this base version even when a kind overrides DestroyMe.
        Ability::DestroyMe();
        return;
    }
    Send(AbilitySync::SYNC_START, target, {engine::Value(o->transform()->position())}, flush);
}

void Ability::AttachToOwner(engine::Vector3 shift) {
    CharAvatar* o = owner.get();
    if (!o) return;
    transform()->SetPosition(o->transform()->position() + shift);
    transform()->SetParent(o->transform(), true);
}

// ---------------------------------------------------------------- kills

void Ability::SendKillStats(CharAvatar* avatar, int kills, int killWhoID, const std::string& usedAbilityName) {
    CharAvatar* local = PhotonController::LocalAvatar();
    if (avatar && AbilitiesController::IsExist()) {
        const AbilitiesController* catalogue = AbilitiesController::Instance();
        const int id = catalogue->GetAbilityID(usedAbilityName);
        // Only the count and the challenges need an ability marked as a kill. The feed line and
        // the victim's record below are written for other named abilities too.
        if (catalogue->IsAbilityKill(id)) {
            avatar->charStatistic.totalKills = avatar->charStatistic.totalKills + kills;
            avatar->totalKills = avatar->charStatistic.totalKills.GetValue();
            if (avatar->isLocalPlayer) {
                ChallengeEvents::AddMData(ChallengeEvents::Kind::doKills, 1);
                ChallengeEvents::AddMData(ChallengeEvents::Kind::doKillsWith, 1, id);
            }
        }
    }
    if (usedAbilityName.empty()) return;
    CharAvatar* victim =
        PhotonController::IsExist() ? PhotonController::Instance()->GetAvatarByPhotonID(killWhoID) : nullptr;
    if (!victim) return;
    if (avatar && avatar == local && SoundController::IsExist()) {
        if (engine::AudioSource* voice = victim->audioFxSource.get()) {
            const float distance = voice->maxDistance;
            voice->maxDistance = distance * 2.0f;
            SoundController::Instance()->SetDieAudioBy(voice, victim->avaAudioGroup, true);
            voice->maxDistance = distance;
        }
    }
    // 1 marks a kill by the local player, -1 the local player's own death, 0 anyone else's. The
    // killer is tested first, so a local player who is both gets 1. A missing killer still gets a
    // feed line, with an empty name.
    const int killStatus = avatar && avatar == local ? 1 : (victim == local ? -1 : 0);
    RaceScreen::AddKillLine(avatar ? avatar->photonLobbyData.userNameText : std::string(), usedAbilityName,
                            victim->photonLobbyData.userNameText, killStatus);
    victim->charStatistic.AddDeathByAbility(usedAbilityName);
}
