#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <string>

class BotStimulator;
class CharAvatar;
class StimulatorHolder;

// The brain of a bot racer, on the client that created it. Three trigger sensors around the racer report
// pits, obstacles, rivals and platforms; the bot answers with jumps and ability use after fixed and random
// delays, jumps at random now and then, and lets its reactions through a gate that follows the player's wins.
class CharBot : public engine::Component {
    ENGINE_CLASS(CharBot, engine::Component)

public:
    enum class Stimuls {
        STIMUL_NONE = 0,
        STIMUL_FALL = 1,
        STIMUL_OBSTACLE = 2,
        STIMUL_ENEMY = 3,
        STIMUL_ABILITY = 4,
        STIMUL_PLATFORM = 5
    };

    static constexpr const char* kStimulsHolder = "StimulsHolder";
    static constexpr float kBindTime = 0.5f;     // a reaction keeps others off this long
    static constexpr float kShootRetry = 2.0f;   // a shot that was not taken is tried again after this
    static constexpr float kRescueDepth = 50.0f; // below the camera's rail: the bot is lifted back
    static constexpr float kRescueLift = 5.0f;
    static constexpr float kPlayerLead = 15.0f; // a player this far ahead lets every reaction through

    engine::Ref<CharAvatar> charAvatar;
    float shootChance = 0.3f;
    float rndActionDelay = 0.0f;
    float rndActionTime = 0.0f;
    bool isHaveAbility = false;
    engine::Ref<StimulatorHolder> stimulHolder;
    Stimuls jumpBinded = Stimuls::STIMUL_NONE;
    engine::Ref<engine::Transform> cachedHitPlatform;
    bool jumpWhenOnGround = false;
    int difficultLvl = 0;
    int maxDifficult = 3;

    // ---- sensor reports
    void ReceiveFallStimul();
    void ReceiveObstacleStimul(BotStimulator* stimulator, float dst);
    void ReceiveEnemyStimul(BotStimulator* stimulator);
    void ReceivePlatformStimul(BotStimulator* stimulator, engine::Transform* hitPlatform);
    void ReceiveJumpOnPlatformStimul(engine::Transform* tr, const std::string& jumpFunctionName);
    void ReceiveAbilitiesStimul() { _shoot(); }

    // The difficulty gate.
    bool IsDifficultAllow();

    // ---- timed calls by name
    void _jump();
    void _jumpOnGround() { jumpWhenOnGround = true; }
    void _shoot();
    void ClearStimulBind() { jumpBinded = Stimuls::STIMUL_NONE; }

    void Start() override;
    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void Bind(Stimuls stimul);
    // One more of the timed call with the given chance, after first or second delay (an even draw).
    void MaybeAgain(const char* method, float chance, float first, float second);
    bool IsSensor(const BotStimulator* stimulator, int which) const;
};

ENGINE_ENUM_NAMES(CharBot::Stimuls, {CharBot::Stimuls::STIMUL_NONE, "STIMUL_NONE"},
                  {CharBot::Stimuls::STIMUL_FALL, "STIMUL_FALL"},
                  {CharBot::Stimuls::STIMUL_OBSTACLE, "STIMUL_OBSTACLE"},
                  {CharBot::Stimuls::STIMUL_ENEMY, "STIMUL_ENEMY"},
                  {CharBot::Stimuls::STIMUL_ABILITY, "STIMUL_ABILITY"},
                  {CharBot::Stimuls::STIMUL_PLATFORM, "STIMUL_PLATFORM"});
