/*
 * Lays pooled platforms one after another from a seeded start. Spawn walks the cells with a
 * pointer: each cell's group picks a template, SpawnInCell places and builds a copy, and the
 * copy's end can move the pointer for the next cell. A missing template or copy stops the chain,
 * leaving what is already laid.
 */
#include "game/race/PlatformChain.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/foundation/SmartLogger.h"
#include "game/foundation/Utils.h"
#include "game/race/Platform.h"
#include "game/race/PlatformGroup.h"

#include <cmath>

ENGINE_REGISTER(PlatformChain);

void ChainCellInfo::Reflect(engine::ClassBuilder<ChainCellInfo>& b) {
    b.Field("Name", &ChainCellInfo::Name)
        .Field("shift", &ChainCellInfo::shift)
        .Field("local", &ChainCellInfo::local)
        .Field("isCentered", &ChainCellInfo::isCentered)
        .Field("cellID", &ChainCellInfo::cellID)
        .Field("platformGroup", &ChainCellInfo::platformGroup);
}

void PlatformChain::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("chain", &PlatformChain::chain)
        .Field("isItLooped", &PlatformChain::isItLooped)
        .Field("loopedShift", &PlatformChain::loopedShift)
        .Field("maxChainLenght", &PlatformChain::maxChainLenght)
        .Field("firstShift", &PlatformChain::firstShift);
}

void PlatformChain::Spawn(int seed) {
    if (chain.empty()) return;
    engine::Vector3 position = transform()->position();
    if (!Passes(Noise(PositionSeed(seed, position.x), PseodoRandom::SeedID::SEED_PLATFORM), spawnChance)) return;

    // x is truncated, y floored: a chain at y -0.5 has its grid at -1.
    engine::Vector2 origin{static_cast<float>(engine::TruncToInt(position.x)) + firstShift.x,
                           static_cast<float>(engine::TruncToInt(std::floor(position.y))) + firstShift.y};
    engine::Vector2 pointer = origin;
    // Cell seeds lie 67 apart: seed 3 gives 201, 268, 335.
    int cellSeed = engine::WrapMul(seed, 67);
    Platform* previous = nullptr;
    const int n = static_cast<int>(chain.size());
    const ChainCellInfo* cell = &chain[0];
    int k = 1;
    // A looped chain lays maxChainLenght platforms, starting over at the first cell; an unlooped
    // one stops at the cell count if that comes first. With 3 cells and a limit of 5, that is 5
    // laid or 3.
    while (k <= maxChainLenght) {
        PlatformGroup* group = cell->platformGroup.get();
        Platform* prefab = group ? group->GetPrefabePlane(cellSeed) : nullptr;
        if (!prefab) {
            SmartLogger::LogError("PlatformChain \"" + name() + "\": cell \"" + cell->Name + "\" has no platform");
            return;
        }
        previous = SpawnInCell(prefab, pointer, previous, cell->isCentered);
        if (!previous) return;
        // Without shift the pointer stays at this cell's point, so a following local cell is
        // offset from there instead of from the platform's end.
        if (cell->shift) {
            engine::Vector3 p = previous->transform()->position();
            pointer = {Utils::RoundToHalf(p.x + previous->endPoint.x), Utils::RoundToHalf(p.y + previous->endPoint.y)};
        }
        cell = &chain[k % n];
        cellSeed = engine::WrapAdd(cellSeed, 67);
        ++k;
        if (!isItLooped && k > n) break;
        // Non-local cells drop the pointer and count from the origin. The first platform is laid
        // before this runs, so its cell's cellID and local matter only on later laps.
        pointer = cell->local ? pointer + cell->cellID : origin + cell->cellID;
    }
}

Platform* PlatformChain::SpawnInCell(Platform* platformPrefab, engine::Vector2 chainPointer, Platform*,
                                     bool isCentered) {
    auto* copy = dynamic_cast<Platform*>(platformPrefab ? platformPrefab->GetFromPool() : nullptr);
    if (!copy) {
        SmartLogger::LogError("PlatformChain \"" + name() + "\": no platform copy to lay");
        return nullptr;
    }
    // A pointer x of 10 and a startPoint.x of -3 put the platform at 13, so its beginning falls on
    // 10. A centred platform ignores startPoint.x.
    float x = isCentered ? chainPointer.x + 0.5f : chainPointer.x - copy->startPoint.x;
    float y = chainPointer.y - copy->startPoint.y;
    copy->transform()->SetPosition({x, y, 0.0f});
    copy->Build(true);
    return copy;
}
