/*
 * Registers AnyTypePool; its pooling behaviour comes from the PoolObject base.
 */
#include "game/foundation/AnyTypePool.h"

#include "engine/core/Reflect.h"

namespace Pools {
ENGINE_REGISTER(AnyTypePool);
} // namespace Pools
