#pragma once

#include "engine/core/Vector2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger this frame. Positions are pixels with the origin at the bottom left and y up.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 rawPosition;   // where the finger first came down
    Vector2 deltaPosition; // moved since the last frame
    float deltaTime = 0.0f;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

} // namespace engine
