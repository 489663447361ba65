/*
 * Names the fields that level data fills in; RoadGenerator pools the listed blocks, sorts the
 * flows by showAt and lays them in turn.
 */
#include "game/race/RoadCellFlow.h"

#include "engine/core/Reflect.h"
#include "game/race/RoadBlock.h"

ENGINE_REGISTER(RoadCellFlow);

void RoadCellFlow::CellFlow::Reflect(engine::ClassBuilder<CellFlow>& b) {
    b.Field("showAt", &CellFlow::showAt)
        .Field("poolFillCount", &CellFlow::poolFillCount)
        .Field("roadsPrefabs", &CellFlow::roadsPrefabs);
}

void RoadCellFlow::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("cellFlows", &RoadCellFlow::cellFlows).Field("totalSize", &RoadCellFlow::totalSize);
}
