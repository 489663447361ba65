/*
 * Registers the class, whose per-frame update is an empty override.
 */
#include "game/missions/MRevengeTask.h"

#include "engine/core/Reflect.h"

ENGINE_REGISTER(MRevengeTask);
