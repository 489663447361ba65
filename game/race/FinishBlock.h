#pragma once

#include "game/race/RoadBlock.h"

class Finish;

// The last block of a level: it holds the finish line, the finish rails and the podiums.
class FinishBlock : public RoadBlock {
    ENGINE_CLASS(FinishBlock, RoadBlock)

public:
    engine::Ref<Finish> finish;

    void Awake() override;
    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
