#pragma once

#include "engine/core/Component.h"

namespace Pools {

// An empty component: the element type of the pool demonstration.
class AnyType : public engine::Component {
    ENGINE_CLASS(AnyType, engine::Component)
};

} // namespace Pools
