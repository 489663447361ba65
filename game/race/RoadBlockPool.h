#pragma once

#include "game/foundation/PoolObject.h"
#include "game/race/RoadBlock.h"

// The pool type of road blocks: one per block template.
class RoadBlockPool : public Pools::PoolObject<RoadBlock> {
    ENGINE_CLASS(RoadBlockPool, Pools::PoolObject<RoadBlock>)
};
