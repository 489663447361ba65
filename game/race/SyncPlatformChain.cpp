/*
 * Lays a chain of platforms cell by cell, sending networked ones out as spawn requests. Spawn
 * rolls the chance, then walks the cells with a moving pointer and a seed per cell. SpawnInCell
 * either queues a request or falls back to the plain chain's placing.
 */
#include "game/race/SyncPlatformChain.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/foundation/SmartLogger.h"
#include "game/foundation/Utils.h"
#include "game/race/EnvSyncSpawner.h"
#include "game/race/EnviromentSync.h"
#include "game/race/Platform.h"
#include "game/race/PlatformGroup.h"

#include <cmath>

ENGINE_REGISTER(SyncPlatformChain);

void SyncPlatformChain::Reflect(engine::ClassBuilder<engine::Component>&) {}

// As the plain chain lays it, but from the grid point itself (no first shift), with no previous platform
// handed on and no jump to a placed platform's end: a requested cell has no platform here yet.
void SyncPlatformChain::Spawn(int chainSeed) {
    // Stored before any cell is laid, because SpawnInCell sends this seed with every request.
    seed = chainSeed;
    if (chain.empty()) return;
    const engine::Vector3 position = transform()->position();
    if (!Passes(Noise(PositionSeed(chainSeed, position.x), PseodoRandom::SeedID::SEED_PLATFORM), spawnChance)) return;
    const engine::Vector2 origin{static_cast<float>(engine::TruncToInt(position.x)),
                                 static_cast<float>(engine::TruncToInt(std::floor(position.y)))};
    engine::Vector2 pointer = origin;
    // Each cell picks its prefab with its own seed: a chain seed of 2 gives 134, 201, 268 and so
    // on.
    int cellSeed = engine::WrapMul(chainSeed, 67);
    const int n = static_cast<int>(chain.size());
    const ChainCellInfo* cell = &chain[0];
    for (int k = 1; k <= maxChainLenght;) {
        PlatformGroup* group = cell->platformGroup.get();
        Platform* prefab = group ? group->GetPrefabePlane(cellSeed) : nullptr;
        if (!prefab) {
            SmartLogger::LogError("SyncPlatformChain \"" + name() + "\": cell \"" + cell->Name + "\" has no platform");
            return;
        }
        SpawnInCell(prefab, pointer, nullptr, cell->isCentered);
        cell = &chain[k % n];
        cellSeed = engine::WrapAdd(cellSeed, 67);
        ++k;
        // k is already one past the cells laid. With three cells it reaches 4 after the third, so
        // an unlooped chain lays each cell once, while a looped one goes on to maxChainLenght.
        if (!isItLooped && k > n) break;
        // The cell is already the next one here: its offset counts from the previous pointer if
        // local, otherwise from the chain's origin.
        pointer = cell->local ? pointer + cell->cellID : origin + cell->cellID;
    }
}

Platform* SyncPlatformChain::SpawnInCell(Platform* platformPrefab, engine::Vector2 chainPointer, Platform* prevPlatform,
                                         bool isCentered) {
    if (!platformPrefab || !platformPrefab->GetComponent<EnviromentSync>())
        return PlatformChain::SpawnInCell(platformPrefab, chainPointer, prevPlatform, isCentered);
    const engine::Vector2 at = isCentered ? chainPointer - platformPrefab->startPoint : chainPointer;
    const engine::Vector2 pos{Utils::RoundToHalf(at.x), Utils::RoundToHalf(at.y)};
    const int id = EnvSyncSpawner::globalCounterID;
    // The counter is shared by all requests, so it moves on before the next one is made.
    EnvSyncSpawner::globalCounterID = engine::WrapAdd(id, 1);
    EnvSyncSpawner::Request(platformPrefab->gameObject()->name(), seed, id, pos, {});
    return nullptr;
}
