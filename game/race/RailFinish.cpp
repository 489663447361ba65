/*
 * Registers the component with the engine; its behaviour is inherited from RailAbstract.
 */
#include "game/race/RailFinish.h"

#include "engine/core/Reflect.h"

ENGINE_REGISTER(RailFinish);
