#pragma once

#include "engine/core/Object.h"
#include "game/foundation/Singleton.h"

class Level;

// The game's states and the race flow: lobby, level load, countdown, start, finish and booking.
class GameController : public Singleton<GameController> {
    ENGINE_CLASS(GameController, Singleton<GameController>)

public:
    enum class GameState { NONE = 0, GAME_MAIN_MENU, GAME_LOBBY, GAME_PLAY, GAME_OPTIONS, GAME_END };

    GameState gameState = GameState::NONE;

    // The level of the current race, none between races.
    Level* GetLevel() const { return level_.get(); }
    void SetLevel(Level* level);

    void AfterInitInstance() override {}

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    engine::Ref<Level> level_;
};
