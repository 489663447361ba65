#pragma once

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Vector3.h"
#include "engine/physics/PhysicsListener.h"
#include "game/missions/MTask.h"
#include "game/racers/CharAvatar.h"

#include <cstdint>
#include <string>

// A trigger sensor on the local racer that counts clearing a kind of road object: one count per
// airborne phase, however many matching colliders it touches. Its own kinematic body keeps it apart
// from the racer's body, so the road never takes the sensor for the racer.
class AboveObstacleSender : public engine::Component, public engine::PhysicsListener {
    ENGINE_CLASS(AboveObstacleSender, engine::Component)

public:
    enum class AboveTag : int32_t { OBSTACLE = 0, SNAKE = 1, LIANA = 2, LEAF = 3, FALL_BLOCK = 4, PIT = 5 };

    AboveTag aboveTag = AboveTag::OBSTACLE;
    int countPerHit = 1;
    engine::Vector3 localPos;
    engine::Ref<CharAvatar> avatar;
    std::string aboveTagName; // a label
    MTask::MParram aboveTagP = MTask::MParram::collectAbility;
    bool isTriggered = false; // a matching collider was touched in the current physics step
    bool countJump = false;   // this airborne phase was counted
    int backGroundplateLayer = -1;

    virtual void CollideMe(engine::Collider2D* other);
    virtual void onJumpStart(int photonID);
    virtual void OnUpdate();
    // Attaches the sensor to the racer (local position localPos, scale 1) and listens to its jumps.
    virtual void Set(MTask::MParram aboveTagP, CharAvatar* avatar, AboveTag aboveTag);

    void Awake() override;
    void FixedUpdate() override { isTriggered = false; }
    void Update() override { OnUpdate(); }
    void OnTriggerEnter2D(engine::Collider2D* other) override { CollideMe(other); }
    void OnTriggerStay2D(engine::Collider2D* other) override { CollideMe(other); }

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    // The local player's racer, none in the menus.
    static CharAvatar* LocalRacer();
    // The obstacle's name behind an obstacle-hit collider; none when other is not one.
    static const std::string* ObstacleNameOf(engine::Collider2D* other);
    void Send();
};

ENGINE_ENUM_NAMES(AboveObstacleSender::AboveTag, {AboveObstacleSender::AboveTag::OBSTACLE, "OBSTACLE"},
                  {AboveObstacleSender::AboveTag::SNAKE, "SNAKE"}, {AboveObstacleSender::AboveTag::LIANA, "LIANA"},
                  {AboveObstacleSender::AboveTag::LEAF, "LEAF"},
                  {AboveObstacleSender::AboveTag::FALL_BLOCK, "FALL_BLOCK"},
                  {AboveObstacleSender::AboveTag::PIT, "PIT"});
