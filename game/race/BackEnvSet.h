#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

class BackEnvObject;

// One set of decorations a spawner may draw from, by its id.
class BackEnvSet : public engine::Component {
    ENGINE_CLASS(BackEnvSet, engine::Component)

public:
    std::vector<engine::Ref<BackEnvObject>> backEnvObjects;
    int setID = 0;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
