#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace Pools {

// Base of every pool: a component that stores inactive copies of one template, up to poolSize of them.
class PoolInterface : public engine::Component {
    ENGINE_CLASS(PoolInterface, engine::Component)

public:
    // The most copies the pool stores; a copy returned to a full pool is destroyed.
    int poolSize = 100;

    // Makes prefab the template and stores size new copies of it under parent.
    virtual void FillPool(int size, engine::Transform* parent, engine::Component* prefab);
    // Destroys every stored copy; copies out in use are left alone.
    virtual void ClearPool();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};

} // namespace Pools
