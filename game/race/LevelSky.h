#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

// A level's sky: the race cameras take its colours when the level is created.
class LevelSky : public engine::Component {
    ENGINE_CLASS(LevelSky, engine::Component)

public:
    engine::Color skyTopColor{0.25f, 0.55f, 0.92f, 1.0f};
    engine::Color skyBottomColor{0.80f, 0.92f, 1.0f, 1.0f};

    void Awake() override;
    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
