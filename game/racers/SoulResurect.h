#pragma once

#include "engine/core/Object.h"
#include "engine/core/Vector3.h"
#include "game/race/EnvObject.h"

#include <string>
#include <vector>

class CharAvatar;
class SoulCore;
namespace engine {
class ParticleSystem;
class Renderer;
} // namespace engine

// The glowing soul of a dead racer: it waits at the body, flies to where the racer comes back, clings to
// it and fades back into the road-object pools. The local player's camera follows it while it travels.
class SoulResurect : public EnvObject {
    ENGINE_CLASS(SoulResurect, EnvObject)

public:
    enum class PlayMode { NONE = 0, MOVETO, END, FADE };

    static constexpr const char* kDeathTemplate = "Soul";
    static constexpr const char* kArrivalTemplate = "SoulFly";

    float growUpDelay = 0.5f;
    float time = 0.0f;
    PlayMode playMode = PlayMode::NONE;
    engine::Vector3 resurectPos;
    float maxDuration = 1.5f;
    float endDuration = 1.8f;
    engine::Ref<CharAvatar> target;
    float hSpeed = 5.0f;
    float hPeriod = 0.2f;
    std::vector<engine::Ref<engine::ParticleSystem>> ps;
    engine::Vector3 shift{0.0f, 0.5f, 0.0f};
    engine::Vector3 folowShift{0.0f, 0.35f, 0.0f};
    engine::Ref<SoulCore> soulCore;
    engine::Ref<engine::Renderer> coreRenderer;
    engine::Vector3 resurectRndShift;

    // The racer's soul (its current one, else a pooled copy of the death soul) shot from the body.
    static SoulResurect* Spawn(CharAvatar* avatar, engine::Vector3 resurectPos, float duration);
    // The racer's soul (its current one, else a pooled copy of the arrival soul) flying in from fromPos.
    static SoulResurect* SpawnFly(CharAvatar* avatar, engine::Vector3 fromPos, float duration);

    // ---- added slot ----
    virtual void Shoot(CharAvatar* avatar, engine::Vector3 resurectPos, float duration);

    void Refresh();
    void SetColor(CharAvatar* avatar);

    void Awake() override;
    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    // One frame of the soul's flight.
    virtual void Step(float dt);
    void MoveScaleTowards(engine::Vector3 goal, float share);

private:
    static SoulResurect* SpawnFrom(const char* path, CharAvatar* avatar, engine::Vector3 at, float duration);
};

ENGINE_ENUM_NAMES(SoulResurect::PlayMode, {SoulResurect::PlayMode::NONE, "NONE"},
                  {SoulResurect::PlayMode::MOVETO, "MOVETO"}, {SoulResurect::PlayMode::END, "END"},
                  {SoulResurect::PlayMode::FADE, "FADE"});
