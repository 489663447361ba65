/*
 * Registers ContactRecorder in one source file, apart from the shared header.
 */
#include "PhysicsFixture.h"

#include "engine/core/Reflect.h"

ENGINE_REGISTER(ContactRecorder);
