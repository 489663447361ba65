#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Object.h"
#include "engine/core/Vector2.h"
#include "engine/physics/PhysicsListener.h"
#include "game/race/EnvSyncObject.h"

#include <map>
#include <vector>

class CharAvatar;
namespace engine {
class Animator;
}

// A spring: throws a racer that lands on it, along its height curve (over the distance run past the
// spring) or with a fixed impulse. The racer's driving client announces the contact to everybody.
class Jumper : public EnvSyncObject, public engine::PhysicsListener {
    ENGINE_CLASS(Jumper, EnvSyncObject)

public:
    enum class STATE { NONE = 0, SHOOT = 1 };
    struct JumpData {
        engine::Ref<CharAvatar> charAvatar;
        float currentLerpFactor = 0.3f;
        bool isJumped = false;
    };
    // Per second: just below 2.4, as the blend has always climbed.
    static constexpr float kBlendRate = 2.3999999f;

    engine::Vector2 jumpImpulce{7.0f, 7.0f};
    engine::AnimationCurve jumpCurve;
    // Racers on the curve, by photonID (a defined order on every client).
    std::map<int, JumpData> jumpChars;
    bool useCurveJump = true;
    engine::Ref<engine::Animator> myAnimator;
    float jumpEnd = 0.0f;
    float startLerpFactor = 0.3f;
    float currentLerpFactor = 0.0f;
    std::vector<int> cachedRemove;

    void OnStart() override;
    void ReciveSyncCharacter(engine::Vector3 pos, int photonID, int state) override;
    void ReciveSyncState(int nextState) override { state = nextState; }

    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void LeaveCurve(CharAvatar* racer);
};
