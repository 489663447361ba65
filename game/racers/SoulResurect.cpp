/*
 * Runs a racer's soul through timed phases: waiting, drifting to the resurrection point, closing
 * in on the racer, then shrinking away. Spawn and SpawnFly share SpawnFrom, which reuses the
 * racer's current soul or takes a copy from EnvPoolHolder, shoots it and gives the core its owner.
 * Shoot resets the clock and look, after which Update calls Step with the frame time. Step and
 * Shoot are virtual, so a subclass can replace the flight while keeping the spawning and
 * colouring.
 */
#include "game/racers/SoulResurect.h"

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/foundation/SmartLogger.h"
#include "game/race/EnvPoolHolder.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/SoulCore.h"

#include <cmath>

ENGINE_REGISTER(SoulResurect);

void SoulResurect::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("growUpDelay", &SoulResurect::growUpDelay)
        .Field("hSpeed", &SoulResurect::hSpeed)
        .Field("hPeriod", &SoulResurect::hPeriod)
        .Field("ps", &SoulResurect::ps)
        .Field("shift", &SoulResurect::shift)
        .Field("folowShift", &SoulResurect::folowShift)
        .Field("soulCore", &SoulResurect::soulCore)
        .Field("coreRenderer", &SoulResurect::coreRenderer);
}

SoulResurect* SoulResurect::Spawn(CharAvatar* avatar, engine::Vector3 resurectPos, float duration) {
    return SpawnFrom(kDeathTemplate, avatar, resurectPos, duration);
}

SoulResurect* SoulResurect::SpawnFly(CharAvatar* avatar, engine::Vector3 fromPos, float duration) {
    return SpawnFrom(kArrivalTemplate, avatar, fromPos, duration);
}

SoulResurect* SoulResurect::SpawnFrom(const char* path, CharAvatar* avatar, engine::Vector3 at, float duration) {
    if (!avatar) return nullptr;
    // A racer with a soul keeps it, whatever template path was asked for; Shoot restarts it.
    SoulResurect* soul = avatar->Soul();
    if (!soul) {
        // The template stays loaded for the run; the pools hand out its copies.
        auto* prefab = engine::Resources::Load<SoulResurect>(path);
        if (!prefab) {
            SmartLogger::LogError(std::string("SoulResurect: no soul template '") + path + "'");
            return nullptr;
        }
        soul = dynamic_cast<SoulResurect*>(EnvPoolHolder::Instance()->Get(prefab));
        if (!soul) return nullptr;
        avatar->soulResurect = soul;
    }
    soul->Shoot(avatar, at, duration);
    // SetOwnerID adds the owner to the list that the core's OnEnable empties, so the core must
    // already be enabled here or the entry is lost.
    if (SoulCore* core = soul->soulCore.get()) core->SetOwnerID(avatar->photonID);
    return soul;
}

void SoulResurect::Awake() { SetEnabledSilently(false); }

void SoulResurect::Shoot(CharAvatar* avatar, engine::Vector3 point, float duration) {
    resurectPos = point + shift;
    maxDuration = duration;
    endDuration = duration + 0.15f;
    target = avatar;
    transform()->SetPosition(point);
    SetEnabled(true);
    resurectRndShift = {engine::Random::Range(-0.1f, 0.1f), engine::Random::Range(-0.2f, 0.2f), 0.0f};
    Refresh();
    SetColor(avatar);
    Step(engine::Time::deltaTime());
}

void SoulResurect::Refresh() {
    time = 0.0f;
    playMode = PlayMode::NONE;
    // The effects' timed children come back with the soul's look.
    for (const auto& p : ps)
        if (engine::ParticleSystem* system = p.get()) system->Play();
}

void SoulResurect::SetColor(CharAvatar* avatar) {
    if (!avatar) return;
    const engine::Color color = avatar->photonLobbyData.color;
    for (const auto& p : ps) {
        if (engine::ParticleSystem* system = p.get()) {
            system->startColor = color;
            system->material().SetColor(color);
        }
    }
    if (engine::Renderer* core = coreRenderer.get()) core->material().SetColor(color);
}

void SoulResurect::Update() { Step(engine::Time::deltaTime()); }

// Covers a share of the remaining gap per call, so it slows near the goal: from 0 to 1 with share
// 0.2 gives 0.2, 0.36, 0.488.
void SoulResurect::MoveScaleTowards(engine::Vector3 goal, float share) {
    engine::Vector3 s = transform()->localScale();
    transform()->SetLocalScale(s + (goal - s) * share);
}

void SoulResurect::Step(float dt) {
    time += dt;
    CharAvatar* racer = target.get();
    // The latest time is tested first, so one long frame can skip phases: at time 1.7 with
    // endDuration 1.65, a soul still in NONE goes to FADE.
    if (time >= endDuration && playMode != PlayMode::FADE) {
        playMode = PlayMode::FADE;
        for (const auto& p : ps)
            if (engine::ParticleSystem* system = p.get()) system->Stop();
        // Cut just when the racer still points here, so a newer soul it may have been given stays
        // linked.
        if (racer && racer->soulResurect.get() == this) racer->soulResurect = nullptr;
    } else if (time >= maxDuration && playMode != PlayMode::END) {
        playMode = PlayMode::END;
    } else if (time >= growUpDelay && playMode == PlayMode::NONE) {
        playMode = PlayMode::MOVETO;
        if (racer) transform()->SetPosition(racer->transform()->position() + engine::Vector3{0.1f, 0.5f, 0.0f});
    }

    const engine::Vector3 p = transform()->position();
    switch (playMode) {
    case PlayMode::MOVETO: {
        MoveScaleTowards({1.0f, 1.0f, 1.0f}, 0.2f);
        // The pull ramps from 0.01 to 0.075 of the gap per step. With growUpDelay 0.5 and
        // maxDuration 1.5, time 0.53 gives 0.04, and from 0.565 on it stays at 0.075.
        const float k =
            engine::Mathf::Clamp01(std::min((time - growUpDelay) / (maxDuration - growUpDelay), 0.065f) + 0.01f);
        // hPeriod is the bob's height either way and hSpeed its rate in radians per second; 0.2
        // and 5 swing the goal 0.2 up and down about every 1.26 s.
        const engine::Vector3 goal =
            resurectPos + resurectRndShift + engine::Vector3{0.0f, hPeriod * std::cos(time * hSpeed), 0.0f};
        transform()->SetPosition(p + (goal - p) * k);
        break;
    }
    case PlayMode::END:
        if (racer) {
            // Grows to the full gap as END runs out: with maxDuration 1.5 and endDuration 1.65,
            // time 1.575 gives 0.51.
            const float k = engine::Mathf::Clamp01((time - maxDuration) / (endDuration - maxDuration) + 0.01f);
            const engine::Vector3 goal = racer->transform()->position() + folowShift;
            transform()->SetPosition(p + (goal - p) * k);
        }
        break;
    case PlayMode::FADE:
        MoveScaleTowards({0.0f, 0.0f, 0.0f}, 0.2f);
        if (transform()->localScale().x < 0.1f) {
            SetEnabled(false);
            EnvPoolHolder::Instance()->ReturnToPool(this);
        }
        break;
    default:
        break;
    }
}
