/*
 * Registers the tutorial level's class; its behaviour comes from Level.
 */
#include "game/race/TutorLevel.h"

#include "engine/core/Reflect.h"

ENGINE_REGISTER(TutorLevel);
