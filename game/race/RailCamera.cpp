/*
 * Registers the camera rail, whose behaviour all comes from RailAbstract.
 */
#include "game/race/RailCamera.h"

#include "engine/core/Reflect.h"

ENGINE_REGISTER(RailCamera);
