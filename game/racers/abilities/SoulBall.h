#pragma once

#include "game/racers/abilities/Ability.h"

#include <vector>

// A ball of soul fire flying ahead of its owner along the track; it kills the rivals it meets, each once.
class SoulBall : public Ability {
    ENGINE_CLASS(SoulBall, Ability)

public:
    enum ReciveHitState { DO_NOTHING = 0, DO_DESTROY_ONLY = 1, DO_HIT_AND_DESTROY = 2, DO_HIT = 3 };

    float speed = 10.0f;
    float maxDuration = 10.0f;
    bool isSyncShoot = false;
    float time = 0.0f;
    float xUnSyncShift = 0.75f;
    engine::Vector3 effectPosShift{0.0f, 0.675f, 0.0f};
    engine::Vector3 shootPos;
    bool isYSync = false;
    engine::Ref<engine::Collider2D> trigerHitCollider;
    engine::Vector3 baseScale{1.0f, 1.0f, 1.0f};
    std::vector<engine::Ref<CharAvatar>> hittedChars;

    void OnStart() override;
    void MakeAction() override;
    void DestroyMe() override;
    void ReciveSyncStart(engine::Vector3 pos) override;
    void ReciveSyncEnd(engine::Vector3 pos, int photonID, int state) override;
    void _hit(int photonID);
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    // The end of the ball on every client, with the ball's place, a victim (-1 none) and a state.
    void SendEnd(int photonID, ReciveHitState state);
    void SetHitColliderOn(bool on);
    bool WasHit(const CharAvatar* racer) const;
};
