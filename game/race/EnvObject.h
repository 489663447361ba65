#pragma once

#include "engine/core/Component.h"
#include "engine/core/Numbers.h"
#include "game/foundation/PseodoRandom.h"

// Base of everything a road block carries or places on the road. The block hands each object a seed
// when it is built; the object decides from that seed, its own position and the shared race noise
// whether it is there and in which form, so every client builds the same road without messages.
// Copies placed by chains and spawners come from pools and go back once they fall behind the view.
class EnvObject : public engine::Component {
    ENGINE_CLASS(EnvObject, engine::Component)

public:
    // Placed when its noise value is at most this (1 always, 0 only on a noise of exactly 0).
    float spawnChance = 0.5f;
    // A copy handed out by GetFromPool: it goes back to its pool instead of being destroyed.
    bool isPoolElement = false;
    bool _autoDestroy = false;

    // ---- the five slots every road object shares, in this order ----
    // The block carrying the object was built, or a container spawns it.
    virtual void Spawn(int seed);
    // The road is cleared.
    virtual void Clear();
    // Switches the recycling timer "CheckDisabler": first after 3 s, then every second.
    virtual void _setAutoDestroy(bool value);
    // Recycles the object once it is at or left of the view of the racers driven here.
    virtual void CheckDisabler();
    // Back to the pool, or destroyed when it came from none.
    virtual void ReturnToPool();

    bool autoDestroy() const { return _autoDestroy; }
    void SetAutoDestroy(bool value) { _setAutoDestroy(value); }

    // Called on a template: a ready copy from the road-object pools.
    EnvObject* GetFromPool();

    // ---- the shared arithmetic of presence tests ----
    // seed + the position truncated toward zero, wrapping at 32 bits.
    static int PositionSeed(int seed, float x) { return engine::WrapAdd(seed, engine::TruncToInt(x)); }
    // The noise at a 32-bit value widened with its sign.
    static double Noise(int s, PseodoRandom::SeedID slot) { return PseodoRandom::NoiseX01(s, slot); }
    // The test is made in double precision: the float chance is widened, never the noise narrowed.
    static bool Passes(double noise, float chance) { return noise <= static_cast<double>(chance); }
    // An index drawn by a noise value over count entries: trunc(noise × count) mod count, in double.
    static int NoiseIndex(double noise, int count);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
