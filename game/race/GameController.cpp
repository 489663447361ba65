#include "game/race/GameController.h"

#include "engine/core/Reflect.h"
#include "game/race/BackGroundCamera.h"
#include "game/race/Level.h"
#include "game/race/MainCamera.h"

ENGINE_REGISTER(GameController);

void GameController::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("mainCamera", &GameController::mainCamera)
        .Field("backGroundCamera", &GameController::backGroundCamera)
        .Field("scaleCharacterFactor", &GameController::scaleCharacterFactor);
}

void GameController::SetLevel(Level* level) { level_ = level; }

Level* GameController::CurrentLevel() { return IsExist() ? Instance()->GetLevel() : nullptr; }
