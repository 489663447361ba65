#include "game/race/GameController.h"

#include "engine/core/Reflect.h"
#include "game/race/Level.h"

ENGINE_REGISTER(GameController);

void GameController::Reflect(engine::ClassBuilder<engine::Component>&) {}

void GameController::SetLevel(Level* level) { level_ = level; }
