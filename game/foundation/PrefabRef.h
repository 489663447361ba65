#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// The mark on every copy a pool makes: the template it was made from, so the copy finds its pool again.
class PrefabRef : public engine::Component {
    ENGINE_CLASS(PrefabRef, engine::Component)

public:
    engine::Ref<engine::Component> prefab;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
