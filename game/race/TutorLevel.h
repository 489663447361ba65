#pragma once

#include "game/race/Level.h"

// The tutorial's level: a level with nothing added.
class TutorLevel : public Level {
    ENGINE_CLASS(TutorLevel, Level)
};
