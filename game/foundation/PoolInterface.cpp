/*
 * Gives the pool base empty fill and clear defaults; storing and destroying copies is left to
 * overriding pools.
 */
#include "game/foundation/PoolInterface.h"

#include "engine/core/Reflect.h"

namespace Pools {

ENGINE_REGISTER(PoolInterface);

void PoolInterface::FillPool(int, engine::Transform*, engine::Component*) {}
void PoolInterface::ClearPool() {}

void PoolInterface::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("poolSize", &PoolInterface::poolSize);
}

} // namespace Pools
