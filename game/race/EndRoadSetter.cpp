/*
 * Finds the road block above it, keeps that reference for later calls, and stores the end of the
 * ground in the block's record. Without a block or its record nothing is written.
 */
#include "game/race/EndRoadSetter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "game/foundation/Utils.h"
#include "game/race/RoadBlock.h"

ENGINE_REGISTER(EndRoadSetter);

void EndRoadSetter::Reflect(engine::ClassBuilder<engine::Component>&) {}

void EndRoadSetter::Spawn(int) {
    RoadBlock* block = cachedParentRoad.get();
    if (!block) {
        block = Utils::FindParent<RoadBlock>(transform());
        cachedParentRoad = block;
    }
    if (!block || !block->blockInfo()) return;
    engine::Vector3 point = transform()->position();
    if (const auto* shape = GetComponent<engine::Renderer>()) {
        const engine::Bounds b = shape->bounds();
        point = {b.center.x + b.extents.x, b.center.y + b.extents.y, 0.0f};
    }
    // The point was found in world space. For an unturned, unscaled block at x 100, an end at x
    // 130 is stored as 30.
    const engine::Vector3 local = block->transform()->InverseTransformPoint(point);
    block->blockInfo()->endPoint = {local.x, local.y};
}
