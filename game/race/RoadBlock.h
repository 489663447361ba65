#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector2.h"

#include <memory>
#include <vector>

class EnvObject;
class RailCamera;
class RoadGenerator;

// One stretch of road, 10 units long by default: its ground, its road objects and its part of the camera
// path. The generator takes copies from its pools and lays them end to end; what follows a block is drawn
// from the block's weighted successors with the shared race noise.
class RoadBlock : public engine::Component {
    ENGINE_CLASS(RoadBlock, engine::Component)

public:
    static constexpr float roadDirectionTreshold = 0.1f;
    static constexpr float platformMinDstToRoadBlock = 1.0f;

    // A weighted successor, as authored; fixChances is its upper bound in the drawn distribution.
    struct ChainInfo {
        engine::Ref<RoadBlock> spawnChain;
        float chance = 1.0f;
        float fixChances = 0.0f;

        static void Reflect(engine::ClassBuilder<ChainInfo>& b);
    };

    // The record of a template, shared by the template and every copy built from it.
    struct BlockInfo {
        engine::Vector2 endPoint{9.5f, 0.5f}; // the end of the ground, relative to the block's position
        bool hasChained = false;              // false: the template names no successors
        std::vector<ChainInfo> chained;       // sorted by chance, largest first
    };

    std::vector<ChainInfo> chained;
    float chainDifficulty = 0.0f;
    engine::Ref<engine::GameObject> startAnchor;
    engine::Ref<engine::GameObject> endAnchor;
    engine::Ref<RailCamera> railCamera;
    // Spawned at every build with trunc(point x) + index. Left empty in data, it is the road objects of
    // the direct children in sibling order (the first road object of each child).
    std::vector<engine::Ref<EnvObject>> envObjects;
    float fixChances = 0.0f;

    std::shared_ptr<BlockInfo> _blockInfo;
    int blockInfoID = -1;

    BlockInfo* blockInfo() const { return _blockInfo.get(); }
    engine::Vector2 BlockStartPoint() const { return {-0.5f, 0.5f}; }
    engine::Vector2 BlockEndPoint() const { return _blockInfo ? _blockInfo->endPoint : engine::Vector2{9.5f, 0.5f}; }
    float GetRoadUpDirect() const { return BlockEndPoint().y - 0.5f; }
    bool IsRoadFlat() const;
    bool IsRoadUp() const { return GetRoadUpDirect() > roadDirectionTreshold; }
    bool IsRoadDown() const { return GetRoadUpDirect() < -roadDirectionTreshold; }

    // Places the block at point + (0.5, -0.5) snapped to the half grid, spawns its road objects, moves point
    // to the next block point and extends the camera rail.
    void BuildBlock(RoadGenerator* generator, RoadBlock* prefab, engine::Vector2& point);
    // The weighted successor for rand, or none; with no successor list, a draw from the level's blocks.
    RoadBlock* GetNextChain(float rand) const;
    static RoadBlock* GetChain(const std::vector<ChainInfo>& chain, float chance);
    std::shared_ptr<BlockInfo> MakeBlockInfo(int id);
    void GenChainChances(BlockInfo& info) const;
    // Every road object's Clear, in order.
    void Clear();
    // The half-grid snap: (floor(x) + 0.5, floor(y) + 0.5, 0).
    void Snap();

    void Awake() override;
    void Update() override { Snap(); }

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void GatherEnvObjects();
    void ExtendCameraRail(engine::Vector2 p) const;
};
