#pragma once

#include "game/race/EnvObject.h"

class RoadBlock;

// Marks where a block's ground ends: at its build it writes its point (the upper right corner of its
// drawing, or its own position) into the block's record, before the generator reads the next block point.
class EndRoadSetter : public EnvObject {
    ENGINE_CLASS(EndRoadSetter, EnvObject)

public:
    engine::Ref<RoadBlock> cachedParentRoad;

    void Spawn(int seed) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
