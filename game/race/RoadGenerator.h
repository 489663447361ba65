#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "game/foundation/PoolList.h"
#include "game/race/RoadBlock.h"
#include "game/race/RailCoin.h"
#include "game/race/RoadBlockPool.h"

#include <list>
#include <memory>
#include <vector>

class FinishBlock;
class RoadCellFlow;

// Lays the level's road from pooled blocks ahead of the racers this client drives and recycles the blocks
// they left behind. Which block follows which comes from the shared race noise at the next block point, so
// every client builds the same road without messages. Past the road length the finish block is placed and
// the generator stops for good.
class RoadGenerator : public engine::Component {
    ENGINE_CLASS(RoadGenerator, engine::Component)

public:
    static constexpr int kPoolFill = 4;     // copies of each level block made at creation
    static constexpr int kPoolKeep = 10;    // idle copies kept of each level block
    static constexpr int kLatePoolKeep = 4; // for templates first met while racing, and preloads
    static constexpr float kFinishParkX = -5000.0f;

    // The last coin rail placed, for the coin rails' chaining (set through Level::SetLastRail).
    engine::Ref<RailCoin> lastRail;
    std::vector<engine::Ref<RoadBlock>> roadBlocksPrefabs;
    std::vector<engine::Ref<RoadBlock>> roadPreloadPrefabs;
    engine::Ref<RoadBlock> startPrefab;
    engine::Ref<FinishBlock> finishPrefab;
    engine::Ref<RoadBlock> defaultPrefab;
    float rectExpand = 8.0f;
    Pools::PoolList<RoadBlockPool, RoadBlock> roadPool;
    std::list<engine::Ref<RoadBlock>> roadChain;
    std::vector<std::shared_ptr<RoadBlock::BlockInfo>> blockInfos;
    engine::Ref<engine::GameObject> roadPoolHolder;
    bool isEndRich = false;
    engine::Ref<FinishBlock> finishBlock;
    engine::Ref<RoadCellFlow> roadCellFlow;
    int roadCellFlowID = 0;
    float defaultRoadSize = 300.0f;
    float roadSize = 300.0f;
    engine::Vector2 blockPointPos;

    // Builds blocks until the next block point passes the rectangle's right edge or the finish is placed.
    void RoadBuild(engine::Rect rect);
    // Recycles blocks wholly left of the rectangle, keeping at least two.
    void RemoveRoadChain(std::list<engine::Ref<RoadBlock>>& chain, const engine::Rect& rect);
    RoadBlock* BuildRoadChain(std::list<engine::Ref<RoadBlock>>& chain, engine::Vector2& point);
    RoadBlock* GetRoadFromRoadPool(RoadBlock* prefab, engine::Vector2& point);
    bool IsFinishBuild(engine::Vector2 point, const engine::Rect& rect);
    // Every remaining block and the finish at once (nothing once the finish is placed).
    void BuildFinish();
    // A block of roadBlocksPrefabs drawn by rand in [0, 1], or none when there are none.
    RoadBlock* GetRndRoad(float rand) const;
    RoadBlock::BlockInfo* GetBlockInfo(const RoadBlock* prefab) const;
    std::shared_ptr<RoadBlock::BlockInfo> GetBlockInfoShared(const RoadBlock* prefab) const;
    void BuildBlockInfo(RoadBlock* prefab);
    void Clear();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    // The next prescribed or weighted block at blockPointPos.
    void BuildNext();
    void PlaceFlowBlock();
};
