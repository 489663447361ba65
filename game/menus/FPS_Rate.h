#pragma once

#include "engine/core/Component.h"

namespace engine {
class Text;
}

// A frame-rate label for development builds: the mean rate over each half second, coloured by how bad it
// is. No shipped screen carries it.
class FPS_Rate : public engine::Component {
    ENGINE_CLASS(FPS_Rate, engine::Component)

public:
    float updateInterval = 0.5f;
    float accum = 0.0f;
    int frames = 0;
    float timeleft = 0.0f;
    engine::Ref<engine::Text> text;

    void Start() override;
    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
