#pragma once

#include "game/race/RailAbstract.h"

// The rail of one finish place: a finished racer is carried along it to its end.
class RailFinish : public RailAbstract {
    ENGINE_CLASS(RailFinish, RailAbstract)
};
