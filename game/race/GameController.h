#pragma once

#include "engine/core/Object.h"
#include "game/foundation/Singleton.h"

class Level;
class MainCamera;
class BackGroundCamera;

// The game's states and the race flow: lobby, level load, countdown, start, finish and booking.
class GameController : public Singleton<GameController> {
    ENGINE_CLASS(GameController, Singleton<GameController>)

public:
    enum class GameState { NONE = 0, GAME_MAIN_MENU, GAME_LOBBY, GAME_PLAY, GAME_OPTIONS, GAME_END };

    GameState gameState = GameState::NONE;

    // The race camera and the background layer's camera, set on the scene.
    engine::Ref<MainCamera> mainCamera;
    engine::Ref<BackGroundCamera> backGroundCamera;
    // Size factor of racers; the liana's hanging offsets scale with it.
    float scaleCharacterFactor = 1.0f;

    // The level of the current race, none between races.
    Level* GetLevel() const { return level_.get(); }
    void SetLevel(Level* level);
    // The current level when a game controller exists; none otherwise (never makes one).
    static Level* CurrentLevel();

    void AfterInitInstance() override {}

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    engine::Ref<Level> level_;
};
