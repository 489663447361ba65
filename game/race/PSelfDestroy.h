#pragma once

#include "engine/core/Component.h"

// An effect that removes itself a given time after it was asked to.
class PSelfDestroy : public engine::Component {
    ENGINE_CLASS(PSelfDestroy, engine::Component)

public:
    // Destroys the object t seconds from now.
    void ToDestroy(float t);
    void _toDestroy();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
