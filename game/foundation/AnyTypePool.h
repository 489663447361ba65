/*
 * Turns the template PoolObject<AnyType> into a named class that can be registered.
 */
#pragma once

#include "game/foundation/AnyType.h"
#include "game/foundation/PoolObject.h"

namespace Pools {

class AnyTypePool : public PoolObject<AnyType> {
    ENGINE_CLASS(AnyTypePool, PoolObject<AnyType>)
};

} // namespace Pools
