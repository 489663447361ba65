#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector2.h"
#include "engine/physics/PhysicsListener.h"

#include <cstdint>
#include <map>
#include <vector>

class CharAvatar;
namespace engine {
class BoxCollider2D;
}

// A climbable wall: a trigger along a wall's face. A racer that runs into it is held on the climbing line
// and lifted in steps along the height curve until it reaches the top, where it turns back into running.
// Racers driven elsewhere climb as far as their last synced height says.
class VerticalBlock : public engine::Component, public engine::PhysicsListener {
    ENGINE_CLASS(VerticalBlock, engine::Component)

public:
    static constexpr const char* kLayerName = "Effectors";
    static constexpr const char* kLayerError = "VerticalBlock must have Effectors layer but they dont";

    // One racer's climb, kept for the wall's lifetime and reused at its next entry.
    struct ClimbData {
        float climb = 0.0f;       // seconds into the current step
        float climbFrom = 0.0f;   // the racer's y at the step's start
        float climbFactor = 1.0f; // the step's height scale (the last step ends at the top)
        int climbTicks = 0;       // physics steps left without a fresh contact
        bool isEndJumpSet = false;
    };

    engine::Vector2 borderBegin; // the climbing line, relative to the wall
    engine::Vector2 borderEnd;   // its y gives the top
    float climbUpFactor = 0.0f;
    engine::AnimationCurve climbCurve; // height over time within one step; its last key is the step
    float allowedXShift = -0.5f;       // racers at or beyond the collider's right edge plus this are left alone
    float maxAllowedX = 0.0f;
    engine::Ref<engine::BoxCollider2D> boxCollider;
    float climbCurveEndTime = 0.0f;
    float climbJump = 0.0f;
    float thresholdError = 0.1f;
    int maxClimbTicks = 2;

    // The racers on the wall now, in the order they came.
    const std::vector<engine::Ref<CharAvatar>>& avatars() const { return avatars_; }
    bool IsOnWall(const CharAvatar* racer) const;
    // False for a wall whose curve or line cannot lift anybody (logged at creation).
    bool IsUsable() const { return usable_; }

    void CharacterPos(CharAvatar* racer, ClimbData& data, float delta);
    void CalcClimb(CharAvatar* racer, ClimbData& data, float top);
    ClimbData& GetClimbData(CharAvatar* racer);
    void RemoveCharacter(CharAvatar* racer);
    void OnJumpEvent(int photonID);

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    float Top() const;
    void ComputeMaxAllowedX();
    void PutOnWall(CharAvatar* racer);
    void EndClimb(CharAvatar* racer, ClimbData& data);
    static void StopBody(CharAvatar* racer);

    std::vector<engine::Ref<CharAvatar>> avatars_;
    std::map<uint64_t, ClimbData> climbsData_; // by the racer's instance id
    // Racers to take off in this physics step; grows as needed, so a wall made before the roster filled
    // takes any number of climbers.
    std::vector<engine::Ref<CharAvatar>> trash_;
    bool usable_ = true;
};
