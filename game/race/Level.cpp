#include "game/race/Level.h"

#include "engine/core/Reflect.h"
#include "game/race/GameController.h"

ENGINE_REGISTER(Level);

void Level::Reflect(engine::ClassBuilder<engine::Component>&) {}

void Level::Awake() { GameController::Instance()->SetLevel(this); }

void Level::ActivateFinishTimer() {
    if (finishTimerRunning) return;
    finishTimerRunning = true;
    finishTimer = kFinishTime;
}

// Filled by the level
void Level::Clear() {}

// Filled by the level: the minimal bodies the racers' finish needs until the level is built.

int Level::GetAvailableFinishPlace() { return ++finishedCount; }

void Level::SetIntoFinishPlace(CharAvatar*) {}
