#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsListener.h"
#include "engine/ui/Sprite.h"
#include "engine/core/Object.h"
#include "engine/core/Value.h"
#include "engine/core/Vector3.h"
#include "engine/net/NetTypes.h"

#include <memory>
#include <string>
#include <vector>

class AbilitySync;
class CharAvatar;
namespace engine {
class AudioSource;
class Collider2D;
class BoxCollider2D;
class CircleCollider2D;
class Renderer;
class Sprite;
} // namespace engine

// Base of every ability kind. The driving client of the holder calls MakeAction; from then on the kind's
// messages (through its AbilitySync) start and end it on every client, and each client destroys its own copy.
class Ability : public engine::Component, public engine::PhysicsListener {
    ENGINE_CLASS(Ability, engine::Component)

public:
    struct AbilityInfo {
        std::string name; // keys sounds, kill-feed icon, kill records and challenge texts
        std::shared_ptr<engine::Sprite> icon;
        std::shared_ptr<engine::Sprite> statusIcon;
        int32_t chance = 0;
        static void Reflect(engine::ClassBuilder<AbilityInfo>& b);
    };

    float fixChance = 0.0f;
    int32_t abilityID = -1;
    bool isKill = false;
    engine::Ref<CharAvatar> owner;
    AbilityInfo abilityInfo;
    std::vector<int32_t> placePreferred{1, 10};
    float sizeMulSync = 2.0f;
    engine::Ref<AbilitySync> abilitySync;
    std::vector<engine::Ref<engine::CircleCollider2D>> hitCircleColliders;
    std::vector<engine::Ref<engine::BoxCollider2D>> hitBoxColliders;
    engine::Ref<engine::AudioSource> audioFX;
    engine::Ref<engine::AudioSource> audioLoopFX;
    engine::Ref<engine::Renderer> spriteRenderer;
    float endblinkDuration = 1.5f;
    float blinkPeriodMul = 19.0f;
    float startVolume = 1.0f;

    virtual void blinking(float time, float maxDuration);
    virtual void OnStart();
    virtual void PlaySound(int type);
    virtual void HideAbility();
    virtual void ShowAbility();
    virtual void MakeAction();
    virtual void BaseUpdate();
    virtual void DestroyMe();
    virtual void ReciveSyncCustom(int flag, const engine::ValueList& data);
    virtual void ReciveSyncStart(engine::Vector3 pos);
    virtual void ReciveSyncEnd(engine::Vector3 pos, int photonID, int state);

    void showing();
    void hiding();
    void StopSound(int type);
    // The owner's client judges a contact of its own ability that it sees on screen (1-unit margin).
    bool IsAbilityCanTrigered() const;
    // A kill on every client that hears of it: the killer's count and challenges, the victim's voice,
    // the kill-feed line and the victim's record.
    static void SendKillStats(CharAvatar* avatar, int kills, int killWhoID, const std::string& usedAbilityName);

    // A contact with a racer that counts against it (trap and soul balls).
    bool PassesVictimRule(const CharAvatar* racer) const;
    // The racer marked on a collider, none for anything else.
    static CharAvatar* RacerOf(const engine::Collider2D* other);
    bool IsOwnerLocal() const;
    bool IsOwnerDrivenHere() const;
    bool IsStarted() const { return syncStarted_; }
    // The sprite's opacity, as the shared fading reads and writes it.
    float Alpha() const;
    void SetAlpha(float a);
    void SetUniformScale(float s);
    float ScaleX() const;
    // Sends one of the ability's messages, or runs it here when the object is not networked.
    void Send(const char* method, engine::RpcTarget target, const engine::ValueList& args, bool flush);
    // The start of an ability fired where its owner stands: "SyncStart" with the owner's position (to all,
    // flushed, unless told otherwise). Without an owner the ability goes instead.
    void SendStartAtOwner(engine::RpcTarget target = engine::RpcTarget::All, bool flush = true);
    // Places the ability at its owner plus shift and makes it the owner's child, so it runs along.
    void AttachToOwner(engine::Vector3 shift);
    // The x of the ability lies in the current level's player view (false without a level).
    bool InPlayerView() const;

    void Awake() override;
    void OnEnable() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    // Ties the ability to its sync and its colliders; every kind but the meteor rain hides until used.
    virtual void OnCreated();
    bool syncStarted_ = false;
    bool firstEnabled_ = false;

private:
    engine::AudioSource* Source(int type);
};
