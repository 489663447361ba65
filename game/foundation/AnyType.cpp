/*
 * Registers the component AnyType, which has no fields to reflect.
 */
#include "game/foundation/AnyType.h"

#include "engine/core/Reflect.h"

namespace Pools {
ENGINE_REGISTER(AnyType);
} // namespace Pools
