#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Value.h"
#include "engine/core/Vector3.h"

#include <memory>
#include <string>
#include <vector>

class AbilitySync;
class CharAvatar;
namespace engine {
class AudioSource;
class BoxCollider2D;
class CircleCollider2D;
class Renderer;
class Sprite;
} // namespace engine

// Base of every ability kind. The driving client of the holder calls MakeAction; from then on the kind's
// messages (through its AbilitySync) start and end it on every client, and each client destroys its own copy.
class Ability : public engine::Component {
    ENGINE_CLASS(Ability, engine::Component)

public:
    struct AbilityInfo {
        std::string name; // keys sounds, kill-feed icon, kill records and challenge texts
        std::shared_ptr<engine::Sprite> icon;
        std::shared_ptr<engine::Sprite> statusIcon;
        int32_t chance = 0;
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

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
