/*
 * Registers the mask, a component with no fields or clipping code.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/core/Reflect.h"

namespace engine {

ENGINE_REGISTER(RectMask2D);

} // namespace engine
