#pragma once

#include "game/foundation/AnyTypePool.h"
#include "game/foundation/PoolList.h"

#include <memory>
#include <vector>

namespace Pools {

// Shows the pools at work: a list over several templates and a one-template list, a copy taken from one
// and returned through the other.
class DemoPool : public engine::Component {
    ENGINE_CLASS(DemoPool, engine::Component)

public:
    std::vector<engine::Ref<AnyType>> manyPrefabs;
    engine::Ref<engine::GameObject> poolTempHolder;

    std::unique_ptr<PoolList<AnyTypePool, AnyType>> manyList;
    std::unique_ptr<PoolList<AnyTypePool, AnyType>> oneList;

    void Start() override;
    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};

} // namespace Pools
