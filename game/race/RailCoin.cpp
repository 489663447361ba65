/*
 * Lays coins every half unit along the rail's curve, shaped by patterns that take turns. Spawn
 * tests the chance, registers with the level to learn the rail before it, and lets GenerateCoin
 * carry on that rail's pattern when it ends close enough. ComputePatern then walks to the end,
 * drawing a new pattern whenever YShift refuses a point. The offset o, counted from the rail's x,
 * passes by reference through these steps and each moves it on. lastY and the end offset stay
 * behind for the next rail to blend from.
 */
#include "game/race/RailCoin.h"

#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/race/CoinController.h"
#include "game/race/CoinInfinityLinePatern.h"
#include "game/race/CoinPatern.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"

#include <algorithm>

ENGINE_REGISTER(RailCoin);

void RailCoin::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("linePaternOnly", &RailCoin::linePaternOnly)
        .Field("blendWithPrevRail", &RailCoin::blendWithPrevRail)
        .Field("useLastSpawnAsEnd", &RailCoin::useLastSpawnAsEnd)
        .Field("paternFactor", &RailCoin::paternFactor);
}

RailCoin::RailCoin() { coinPatern = CoinPatern::linePatern(); }
RailCoin::~RailCoin() = default;

void RailCoin::Spawn(int seed) {
    const engine::Vector3 p = transform()->position();
    // Both coordinates count, so rails at different places draw differently: seed 7 at (12.6, 3.2)
    // gives 7 + 12000 + 3 = 12010.
    const int s =
        engine::WrapAdd(engine::WrapAdd(seed, engine::WrapMul(1000, engine::TruncToInt(p.x))), engine::TruncToInt(p.y));
    if (!Passes(Noise(s, PseodoRandom::SeedID::SEED_COIN), spawnChance)) return;
    RailCoin* prev = nullptr;
    // Comes after the chance test, so a rail that lays nothing is not handed on as the one to
    // blend with.
    if (Level* level = GameController::CurrentLevel()) level->SetLastRail(this, prev);
    GenerateCoin(prev);
}

float RailCoin::End() const { return transform()->position().x + (useLastSpawnAsEnd ? lastSpawnedDuration : duration); }

void RailCoin::GenerateCoin(RailCoin* prev) {
    if (linePaternOnly) {
        ownPatern_ = std::make_unique<CoinInfinityLinePatern>();
        coinPatern = ownPatern_.get();
    } else {
        coinPatern = nullptr;
    }
    randomPeriod = 0;
    const engine::Vector3 rail = transform()->position();
    float o = 0.0f;
    if (blendWithPrevRail && prev && prev != this && rail.x - prev->End() < maxRailBlendDst &&
        (!linePaternOnly || prev->coinPatern == CoinPatern::linePatern())) {
        // Negative across a gap: a rail at x 50 after an end at 47 starts at -3, so coins also
        // fill the stretch before the rail.
        o = prev->End() - rail.x;
        coinPatern = prev->coinPatern;
        paternFactor = prev->paternFactor;
        ComputeTailPatern(o, prev);
    }
    if (o <= duration) {
        engine::Vector3 p{rail.x + o, rail.y + animCurve.Evaluate(o), 0.0f};
        // ComputePatern calls the pattern without a null check, so a missing one must be replaced
        // here.
        if (!coinPatern || !coinPatern->YShift(p, paternFactor)) ComputeCoinPeriods(o);
    }
    while (o <= duration) {
        ComputePatern(o);
        o += railSpawnStep;
    }
    // ComputePatern leaves o past the end, the loop adds a step and this takes it off. With
    // duration 10 and a last try at 10, 10.5 remains, the next half-unit slot.
    lastSpawnedDuration = o - railSpawnStep;
}

void RailCoin::ComputeTailPatern(float& o, RailCoin* prev) {
    const engine::Vector3 rail = transform()->position();
    const float a = o;
    const float y0 = prev->lastY;
    const float y1 = rail.y + animCurve.Evaluate(0.0f);
    if (!coinPatern) return;
    while (o <= duration) {
        // From the previous rail's last height at its end (o = a < 0) to this rail's start height at o = 0,
        // kept past the start. A rail that starts exactly at the previous end (0 ÷ 0) takes its own height.
        const float blend = a == 0.0f ? 1.0f : 1.0f - std::clamp(o / a, 0.0f, 1.0f);
        // With a = -3, o = -1.5 gives a blend of 0.5, halfway between the two heights.
        const float y = y0 + (y1 - y0) * blend;
        lastY = y;
        engine::Vector3 p{rail.x + o, y, 0.0f};
        if (!coinPatern->YShift(p, paternFactor)) return;
        SpawnCoin(p);
        o += 0.5f;
    }
}

void RailCoin::ComputeCoinPeriods(float& o) {
    const float railX = transform()->position().x;
    // The counter gives draws at the same whole offset different seeds; GenerateCoin resets it so
    // that each generation counts alike.
    randomPeriod = engine::WrapAdd(randomPeriod, 1);
    const int s1 = engine::WrapSub(engine::WrapSub(1894063518, engine::TruncToInt(o)), randomPeriod);
    const float r1 = static_cast<float>(Noise(s1, PseodoRandom::SeedID::SEED_COIN));
    const float begin = railX + o + periodRange * r1;
    o = begin - railX;
    randomPeriod = engine::WrapAdd(randomPeriod, 1);
    const int s2 = engine::WrapSub(engine::TruncToInt(o), randomPeriod);
    const float r2 = static_cast<float>(Noise(s2, PseodoRandom::SeedID::SEED_COIN));
    const int id = engine::TruncToInt(r2 * 100.0f);
    // Gives 1 to maxPeriodsPerPatern: noise 0.375 makes id 37, and a maximum of 5 makes 37 % 5 + 1
    // = 3. The max prevents a division by zero.
    const int periods = id % std::max(1, maxPeriodsPerPatern) + 1;
    coinPatern = CoinPatern::GetPatern(id, begin, paternFactor, periods);
}

void RailCoin::ComputePatern(float& o) {
    const engine::Vector3 rail = transform()->position();
    while (o <= duration) {
        engine::Vector3 p{rail.x + o, rail.y + animCurve.Evaluate(o), 0.0f};
        // The height before the pattern's shift, from which the next rail's tail starts its blend.
        lastY = p.y;
        if (coinPatern->YShift(p, paternFactor))
            SpawnCoin(p);
        else
            ComputeCoinPeriods(o);
        // Also runs after a pattern change, so the new pattern is first tried half a unit past its
        // begin.
        o += 0.5f;
    }
}

void RailCoin::SpawnCoin(engine::Vector3 pos) {
    CoinController* controller = CoinController::Instance();
    Coin* coin = controller ? controller->GenerateCoin(Coin::CoinLevel::COIN) : nullptr;
    // No controller or no coin leaves a gap in the row while the walk goes on.
    if (!coin) return;
    coin->transform()->SetPosition(pos);
}
