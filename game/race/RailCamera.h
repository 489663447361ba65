#pragma once

#include "game/race/RailAbstract.h"

// The race camera's path over its block: the road generator copies its keys into the camera rail.
class RailCamera : public RailAbstract {
    ENGINE_CLASS(RailCamera, RailAbstract)
};
