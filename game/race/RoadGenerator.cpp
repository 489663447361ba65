/*
 * Keeps a chain of road blocks laid across the view and ends it with the finish block. Awake makes
 * the pools, the block records and the road length, which Start and Update rely on. Start lays the
 * first block; each Update then recycles blocks behind the view and extends the road past its
 * right edge. Each step lays a prescribed flow block if one is due, otherwise a successor drawn by
 * the last block. Both choices depend on noise at blockPointPos, so the order and position of
 * builds decide the road. Once isEndRich is set, building and recycling stop.
 */
#include "game/race/RoadGenerator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/foundation/PrefabRef.h"
#include "game/foundation/PseodoRandom.h"
#include "game/foundation/SmartLogger.h"
#include "game/race/CoinController.h"
#include "game/race/EnvPoolHolder.h"
#include "game/race/EnvSyncSpawner.h"
#include "game/race/FinishBlock.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/race/RoadCellFlow.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(RoadGenerator);
ENGINE_REGISTER(RoadBlockPool);

namespace {
// The road's noise at a 32-bit value widened with its sign.
double RoadNoise(int s) { return PseodoRandom::NoiseX01(static_cast<int64_t>(s), PseodoRandom::SeedID::SEED_ROAD); }

// Drops empty references and keeps the order, so the loops over the result need no null checks.
std::vector<RoadBlock*> Raw(const std::vector<engine::Ref<RoadBlock>>& refs) {
    std::vector<RoadBlock*> out;
    for (const auto& r : refs)
        if (RoadBlock* b = r.get()) out.push_back(b);
    return out;
}
} // namespace

void RoadGenerator::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("roadBlocksPrefabs", &RoadGenerator::roadBlocksPrefabs)
        .Field("roadPreloadPrefabs", &RoadGenerator::roadPreloadPrefabs)
        .Field("startPrefab", &RoadGenerator::startPrefab)
        .Field("finishPrefab", &RoadGenerator::finishPrefab)
        .Field("defaultPrefab", &RoadGenerator::defaultPrefab)
        .Field("rectExpand", &RoadGenerator::rectExpand)
        .Field("roadCellFlow", &RoadGenerator::roadCellFlow)
        .Field("defaultRoadSize", &RoadGenerator::defaultRoadSize);
}

// The level's own blocks are pooled and recorded before the flows are read, so a flow template
// that already has a pool does not get a second one.
void RoadGenerator::Awake() {
    // Coins and their pools start over with each road.
    CoinController::Instance()->ClearAllCoin();
    EnvPoolHolder::Instance()->Clear();
    EnvSyncSpawner::ClearCounter();
    isEndRich = false;
    roadPoolHolder = engine::GameObject::Create("RoadPoolHolder", transform());
    engine::GameObject* holder = roadPoolHolder.get();
    roadPool = Pools::PoolList<RoadBlockPool, RoadBlock>(Raw(roadBlocksPrefabs), holder, kPoolFill, kPoolKeep);
    for (RoadBlock* preload : Raw(roadPreloadPrefabs))
        if (!roadPool.GetPoolByPrefab(preload)) roadPool.AddPool(preload, holder, kLatePoolKeep);
    for (RoadBlock* prefab : Raw(roadBlocksPrefabs)) BuildBlockInfo(prefab);
    BuildBlockInfo(startPrefab.get());
    BuildBlockInfo(finishPrefab.get());
    BuildBlockInfo(defaultPrefab.get());

    // The finish is made once, up front, and waits inactive far to the left until IsFinishBuild
    // moves it into place.
    if (FinishBlock* prefab = finishPrefab.get()) {
        finishBlock = engine::Instantiate(prefab);
        if (FinishBlock* f = finishBlock.get()) {
            f->transform()->SetParent(holder->transform(), true);
            f->transform()->SetPosition({kFinishParkX, 0.0f, 0.0f});
            f->gameObject()->SetActive(false);
        }
    } else {
        SmartLogger::LogError("RoadGenerator: the level has no finish block");
    }

    if (!roadCellFlow) roadCellFlow = GetComponent<RoadCellFlow>();
    RoadCellFlow* flows = roadCellFlow.get();
    if (!flows || flows->cellFlows.empty()) {
        roadSize = defaultRoadSize;
        return;
    }
    for (const RoadCellFlow::CellFlow& flow : flows->cellFlows)
        for (RoadBlock* prefab : Raw(flow.roadsPrefabs))
            if (!roadPool.GetPoolByPrefab(prefab)) {
                roadPool.AddPool(prefab, holder, flow.poolFillCount);
                BuildBlockInfo(prefab);
            }
    // This must run before the sort below, since it takes the last flow as authored. With
    // totalSize 310 and an end at 9.5 the road length is 310 + 9.5 + 0.5 = 320.
    const auto& lastPrefabs = flows->cellFlows.back().roadsPrefabs;
    RoadBlock::BlockInfo* last = lastPrefabs.empty() ? nullptr : GetBlockInfo(lastPrefabs.front().get());
    roadSize = flows->totalSize + (last ? last->endPoint.x : 9.5f) + 0.5f;
    // roadCellFlowID walks this list forwards only, so a late flow standing before an early one
    // would hold it back. Flows with equal showAt keep their authored order.
    std::stable_sort(
        flows->cellFlows.begin(), flows->cellFlows.end(),
        [](const RoadCellFlow::CellFlow& a, const RoadCellFlow::CellFlow& b) { return a.showAt < b.showAt; });
}

void RoadGenerator::BuildBlockInfo(RoadBlock* prefab) {
    if (!prefab) return;
    // The id is the list size before the push, which is the index the record then gets. Empty
    // templates return earlier and leave no gap in the numbering.
    blockInfos.push_back(prefab->MakeBlockInfo(static_cast<int>(blockInfos.size())));
}

// A template keeps its id after Clear has emptied the list, so the upper bound is checked too. A
// block left without a record uses the default end point (9.5, 0.5).
std::shared_ptr<RoadBlock::BlockInfo> RoadGenerator::GetBlockInfoShared(const RoadBlock* prefab) const {
    if (!prefab || prefab->blockInfoID < 0 || prefab->blockInfoID >= static_cast<int>(blockInfos.size())) {
        SmartLogger::LogError("RoadGenerator: no block record for " + (prefab ? prefab->name() : std::string("none")));
        return nullptr;
    }
    return blockInfos[prefab->blockInfoID];
}

RoadBlock::BlockInfo* RoadGenerator::GetBlockInfo(const RoadBlock* prefab) const {
    return GetBlockInfoShared(prefab).get();
}

void RoadGenerator::Start() {
    if (RoadBlock* prefab = startPrefab.get()) {
        RoadBlock* start = engine::Instantiate(prefab);
        start->transform()->SetParent(roadPoolHolder->transform(), true);
        // This point is local and dropped after the build; RoadBuild works out the next point from
        // the block's own position and end.
        engine::Vector2 point{0.0f, 0.0f};
        start->BuildBlock(this, prefab, point);
        engine::Vector3 p = start->transform()->position();
        start->transform()->SetPosition({0.0f, p.y, p.z});
        roadChain.emplace_back(start);
    } else {
        SmartLogger::LogError("RoadGenerator: the level has no start block");
    }
    CancelInvoke();
}

void RoadGenerator::Update() {
    if (isEndRich) return;
    Level* level = GetComponent<Level>();
    const engine::Rect rect = level ? level->playerViewRect : engine::Rect{};
    // Recycling comes first, so blocks returned to their pools are available to the build that
    // follows.
    RemoveRoadChain(roadChain, rect);
    RoadBuild(rect);
}

// Starts from where the last block really ends: one at x 10.5 with end 9.5 gives point 20. With a
// right edge of 25, one more 10 unit block moves the point to 30 and the loop stops. A point
// exactly on the edge still gets a block.
void RoadGenerator::RoadBuild(engine::Rect rect) {
    if (isEndRich) return;
    const float xMax = rect.x + rect.width;
    float x = blockPointPos.x;
    float y = blockPointPos.y;
    // A recycled or vanished last block leaves the stored point in place.
    if (!roadChain.empty())
        if (RoadBlock* last = roadChain.back().get()) {
            const engine::Vector3 b = last->transform()->position();
            const engine::Vector2 e = last->BlockEndPoint();
            x = b.x + e.x;
            y = b.y + e.y;
        }
    blockPointPos = {static_cast<float>(engine::TruncToInt(x)), std::floor(y)};
    if (blockPointPos.x > xMax) return;
    // The finish is tested only after the edge test, so it is not placed before the view reaches
    // its point.
    if (IsFinishBuild(blockPointPos, rect)) return;
    for (;;) {
        const float before = blockPointPos.x;
        BuildNext();
        // A block that does not move the point on (an end at or left of its start) would build forever.
        if (!(blockPointPos.x > before)) {
            SmartLogger::LogError("RoadGenerator: a block at x " + engine::FormatFloat(before) +
                                  " does not move the road on; the rest is left unbuilt");
            isEndRich = true;
            return;
        }
        if (blockPointPos.x > xMax) return;
        if (IsFinishBuild(blockPointPos, rect)) return;
    }
}

void RoadGenerator::BuildNext() {
    RoadCellFlow* flows = roadCellFlow.get();
    const int count = flows ? static_cast<int>(flows->cellFlows.size()) : 0;
    // On a road of 320 a flow with showAt 0.25 is due from x 80, at the first block point there or
    // beyond.
    if (roadCellFlowID < count && blockPointPos.x / roadSize >= flows->cellFlows[roadCellFlowID].showAt) {
        // The starting x is held fixed because PlaceFlowBlock moves blockPointPos. From x 80 on a
        // road of 320, a flow at 0.26 (x 83.2) waits for the next call, even though the block just
        // laid has carried the point past it.
        const float g = blockPointPos.x;
        PlaceFlowBlock();
        // Every flow due at the same point goes back to back.
        while (roadCellFlowID < count && g / roadSize >= flows->cellFlows[roadCellFlowID].showAt) PlaceFlowBlock();
        return;
    }
    BuildRoadChain(roadChain, blockPointPos);
}

// The noise is read at the point before the block moves it: x 80 gives the key 1440. A draw of
// 0.4567 becomes 456, and with three candidates 456 % 3 = 0 picks the first.
void RoadGenerator::PlaceFlowBlock() {
    const RoadCellFlow::CellFlow& flow = roadCellFlow->cellFlows[roadCellFlowID];
    const double r = RoadNoise(engine::TruncToInt(blockPointPos.x * 18.0f));
    const int n = static_cast<int>(flow.roadsPrefabs.size());
    RoadBlock* prefab = nullptr;
    if (n > 0) prefab = flow.roadsPrefabs[engine::TruncToInt(r * 1000.0) % n].get();
    // Advances even when the flow yields no block, so an empty flow is used up instead of coming
    // due again.
    ++roadCellFlowID;
    if (!prefab) {
        SmartLogger::LogError("RoadGenerator: cell flow " + std::to_string(roadCellFlowID - 1) + " has no block");
        prefab = defaultPrefab.get();
    }
    GetRoadFromRoadPool(prefab, blockPointPos);
}

RoadBlock* RoadGenerator::BuildRoadChain(std::list<engine::Ref<RoadBlock>>& chain, engine::Vector2& point) {
    RoadBlock* prefab = nullptr;
    if (!chain.empty())
        if (RoadBlock* last = chain.back().get()) {
            // The key has a resolution of a hundredth of a unit: x 20 reads the noise at 2000. The
            // draw goes to the last block, whose successors decide; with no last block or no match
            // the default block is laid.
            const float r = static_cast<float>(RoadNoise(engine::TruncToInt(point.x * 100.0f)));
            prefab = last->GetNextChain(r);
        }
    if (!prefab) prefab = defaultPrefab.get();
    return GetRoadFromRoadPool(prefab, point);
}

RoadBlock* RoadGenerator::GetRndRoad(float rand) const {
    const int n = static_cast<int>(roadBlocksPrefabs.size());
    if (n == 0) return nullptr;
    // With five blocks a draw of 0.5 gives index 2. A draw of exactly 1 gives 5, which the
    // remainder wraps to the first block instead of reading past the end.
    const int index = engine::TruncToInt(static_cast<float>(n) * rand) % n;
    return roadBlocksPrefabs[index < 0 ? index + n : index].get();
}

RoadBlock* RoadGenerator::GetRoadFromRoadPool(RoadBlock* prefab, engine::Vector2& point) {
    if (!prefab) {
        // Without even a default block the point moves on by the default length, so building ends.
        SmartLogger::LogError("RoadGenerator: no block to lay at x " + engine::FormatFloat(point.x));
        point.x += 10.0f;
        return nullptr;
    }
    engine::GameObject* holder = roadPoolHolder.get();
    RoadBlockPool* pool = roadPool.GetPoolByPrefab(prefab);
    // A template reached only through a successor list may have no pool yet. Its record is made
    // here too, before BuildBlock asks for it.
    if (!pool) {
        pool = roadPool.AddPool(prefab, holder, kLatePoolKeep);
        BuildBlockInfo(prefab);
    }
    RoadBlock* block = pool ? pool->GetObject(holder->transform()) : nullptr;
    if (!block) {
        // The point still moves on when the pool yields nothing; otherwise RoadBuild would see no
        // progress and end the road.
        point.x += 10.0f;
        return nullptr;
    }
    block->BuildBlock(this, prefab, point);
    roadChain.emplace_back(block);
    return block;
}

// The comparison is strict: on a road of 320 a point at exactly 320 gets another block, and the
// finish goes to the first point beyond. Building ends even if there is no finish block to place.
bool RoadGenerator::IsFinishBuild(engine::Vector2 point, const engine::Rect&) {
    if (!(point.x > roadSize)) return false;
    isEndRich = true;
    if (FinishBlock* finish = finishBlock.get()) {
        finish->gameObject()->SetActive(true);
        // BuildBlock moves the point it is given, so it gets a copy and blockPointPos stays at the
        // start of the finish.
        engine::Vector2 at = point;
        finish->BuildBlock(this, finishPrefab.get(), at);
        roadChain.emplace_back(finish);
    }
    return true;
}

// At least two blocks stay, so the last one is still there for RoadBuild to measure from and for
// BuildRoadChain to draw a successor. A block at x 10.5 with end 9.5 goes once the left edge is
// past 20.
void RoadGenerator::RemoveRoadChain(std::list<engine::Ref<RoadBlock>>& chain, const engine::Rect& rect) {
    while (chain.size() >= 3) {
        RoadBlock* first = chain.front().get();
        if (!first) return;
        if (!(rect.x > first->transform()->position().x + first->BlockEndPoint().x)) return;
        chain.pop_front();
        RoadBlockPool* pool = nullptr;
        // A block without a PrefabRef is not looked up in the pools and is destroyed, as is one
        // whose pool is not found.
        if (first->GetComponent<PrefabRef>()) pool = roadPool.GetPoolByObject(first);
        if (pool)
            pool->AddToPool(first);
        else
            engine::Object::Destroy(first->gameObject());
    }
}

void RoadGenerator::BuildFinish() {
    Level* level = GetComponent<Level>();
    const engine::Rect view = level ? level->playerViewRect : engine::Rect{};
    const float w = view.width;
    const float h = view.height;
    // The right edge lies at 100000 + w / 2 (100010 for a width of 20), so on a shorter road the
    // loop runs until the finish is placed.
    RoadBuild({100000.0f - w / 2.0f, view.y - h / 2.0f, w, h});
}

void RoadGenerator::Clear() {
    for (const engine::Ref<RoadBlock>& b : roadChain)
        if (RoadBlock* block = b.get()) block->Clear();
    roadChain.clear();
    // Templates and copies share these records, so dropping the list alone could leave them alive;
    // their successor lists are emptied first to let go of the block references.
    for (auto& info : blockInfos)
        if (info) info->chained.clear();
    blockInfos.clear();
    isEndRich = false;
}

// Releases the successor references as Clear does, but leaves the chained blocks alone.
void RoadGenerator::OnDestroy() {
    for (auto& info : blockInfos)
        if (info) info->chained.clear();
    blockInfos.clear();
}
