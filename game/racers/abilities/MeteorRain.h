#pragma once

#include "game/racers/abilities/Ability.h"

class Meteor;

// Three volleys of meteors on the rivals around and ahead of its owner, aimed alike on every client by
// the shared noise, and a shower of small ones around each client's own racer.
class MeteorRain : public Ability {
    ENGINE_CLASS(MeteorRain, Ability)

public:
    static constexpr const char* METEOR_RAIN = "Meteor Rain";
    static constexpr float kWarmUp = 2.0f; // seconds from the start to the first volley
    static constexpr int kShowerSize = 5;

    engine::Ref<Meteor> meteorPrefab;
    engine::Ref<Meteor> meteorSmallPrefab;
    int32_t maxMeteorsPerScene = 10;
    float time = 0.0f;
    float shootTime = 0.0f;
    float shootPeriod = 0.3f;
    float shootRandom = 0.2f;
    int32_t maxShots = 3;
    bool isSyncShoot = false;
    float rndDelay = 0.0f;
    float targetShift = 3.0f;
    float raintresholdShift = -1.0f;
    engine::Vector3 target;
    float warningDst = 2.0f;
    int32_t shots = 0;
    int32_t counter = 0;
    float volumeStep = 0.1f;
    // The storm cloud shown while the rain falls.
    engine::Ref<engine::GameObject> cloud;

    void OnStart() override;
    void MakeAction() override;
    void BaseUpdate() override;
    void DestroyMe() override;
    void ReciveSyncStart(engine::Vector3 pos) override;
    void ReciveSyncEnd(engine::Vector3 pos, int photonID, int state) override;
    void FireRain();
    void FinalDestroy();
    void OnEnable() override;
    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    void OnCreated() override;

private:
    static float RailY(float x);
    void Volley();
};
