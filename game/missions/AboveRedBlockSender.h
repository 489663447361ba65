#pragma once

#include "engine/core/GameObject.h"
#include "game/missions/AboveObstacleSender.h"

// Counts each falling-rock block touched while running, once while it is one of the last two counted.
class AboveRedBlockSender : public AboveObstacleSender {
    ENGINE_CLASS(AboveRedBlockSender, AboveObstacleSender)

public:
    engine::Ref<engine::GameObject> lastRedBlock;
    engine::Ref<engine::GameObject> lastRedBlock2;

    void CollideMe(engine::Collider2D* other) override;
    void onJumpStart(int) override {}
    void OnUpdate() override {}
    void Set(MTask::MParram p, CharAvatar* racer, AboveTag tag) override { AboveObstacleSender::Set(p, racer, tag); }

    static void Reflect(engine::ClassBuilder<engine::Component>&) {}
};
