/*
 * Registers the component with the engine and adds no behaviour.
 */
#include "game/menus/GooglePlayServiceManager.h"

#include "engine/core/Reflect.h"

ENGINE_REGISTER(GooglePlayServiceManager);
