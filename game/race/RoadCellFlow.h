#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

class RoadBlock;

// The blocks a level prescribes at fractions of its road length: each flow places one of its candidates
// at the first block point at or past its share of the road.
class RoadCellFlow : public engine::Component {
    ENGINE_CLASS(RoadCellFlow, engine::Component)

public:
    struct CellFlow {
        float showAt = 0.0f;   // fraction of the road length at which the flow is due
        int poolFillCount = 4; // idle copies kept for its templates
        std::vector<engine::Ref<RoadBlock>> roadsPrefabs;

        static void Reflect(engine::ClassBuilder<CellFlow>& b);
    };

    std::vector<CellFlow> cellFlows;
    float totalSize = 310.0f;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
