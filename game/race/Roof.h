#pragma once

#include "engine/core/Component.h"

// A marker on overhangs; it takes no part in the race.
class Roof : public engine::Component {
    ENGINE_CLASS(Roof, engine::Component)

public:
    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
