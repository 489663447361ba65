#pragma once

#include "engine/core/Component.h"

// Jitters a prop once when it is made, with the engine's own random (each client differs): a little
// shift, a small tilt and turn, and up to a fifth larger.
class RandomizeSelf : public engine::Component {
    ENGINE_CLASS(RandomizeSelf, engine::Component)

public:
    void Awake() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
