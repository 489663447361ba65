/*
 * Registers the component and lets Authorize be called by name.
 */
#include "game/missions/GPSController.h"

#include "engine/core/Reflect.h"

ENGINE_REGISTER(GPSController);

void GPSController::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Method("Authorize", &GPSController::Authorize);
}
