#pragma once

#include "game/missions/AboveObstacleSender.h"

// Counts a first jump started while hanging on a liana.
class AboveLianaSender : public AboveObstacleSender {
    ENGINE_CLASS(AboveLianaSender, AboveObstacleSender)

public:
    void CollideMe(engine::Collider2D*) override {}
    void onJumpStart(int photonID) override;
    void OnUpdate() override {}
    void Set(MTask::MParram p, CharAvatar* racer, AboveTag tag) override { AboveObstacleSender::Set(p, racer, tag); }

    static void Reflect(engine::ClassBuilder<engine::Component>&) {}
};
