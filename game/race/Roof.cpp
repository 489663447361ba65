/*
 * Registers a component that has no fields to expose.
 */
#include "game/race/Roof.h"

#include "engine/core/Reflect.h"

ENGINE_REGISTER(Roof);

void Roof::Reflect(engine::ClassBuilder<engine::Component>&) {}
