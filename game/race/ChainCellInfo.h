#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Object.h"
#include "engine/core/Vector2.h"

#include <string>

class PlatformGroup;

// One cell of a platform chain.
struct ChainCellInfo {
    std::string Name;
    // After this cell, go on from the placed platform's end point (rounded to the half unit).
    bool shift = false;
    // The next offset is taken from the previous cell rather than from the chain's origin.
    bool local = true;
    // Placed by a fixed half unit instead of by the platform's start point.
    bool isCentered = false;
    engine::Vector2 cellID;
    engine::Ref<PlatformGroup> platformGroup;

    static void Reflect(engine::ClassBuilder<ChainCellInfo>& b);
};
