#pragma once

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "game/foundation/Singleton.h"

#include <vector>

class CharAvatar;
class Level;
class MainCamera;
class BackGroundCamera;

// The game's states and the race flow: lobby, level load, countdown, start, finish and booking.
class GameController : public Singleton<GameController> {
    ENGINE_CLASS(GameController, Singleton<GameController>)

public:
    enum class GameState { NONE = 0, GAME_MAIN_MENU, GAME_LOBBY, GAME_PLAY, GAME_OPTIONS, GAME_END };

    // The networked racer: a PhotonView and a CharAvatar, the character it shows in its creation data.
    static constexpr const char* kRacerTemplate = "Avatar/Racer";

    GameState gameState = GameState::NONE;
    int levelSceneid = 0; // level index of the coming race; -1 for the tutorial level
    int levelCount = 1;   // how many levels there are (indices 0 .. levelCount - 1)
    // The race levels by level index and the tutorial's; when the scene sets none, the shipped ones
    // under "Levels/" (kLevelPaths, kTutorLevelPath) are taken on first use.
    std::vector<engine::Ref<Level>> levels;
    engine::Ref<Level> tutorLevel;
    static constexpr const char* kLevelPaths[] = {"Levels/Meadow", "Levels/Canyon", "Levels/Glacier"};
    static constexpr const char* kTutorLevelPath = "Levels/Tutorial";
    std::vector<engine::Color> lobbyColors; // the palette of racers' name colours
    int race = 0;                           // races started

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
    // A level index a room may name: the tutorial's -1 or one of the levels.
    bool HasLevel(int id) const { return id >= -1 && id < levelCount; }
    // The template of level id (-1: the tutorial), or none for an index outside the list.
    Level* LevelTemplate(int id);
    // Fills levels and tutorLevel from the shipped templates when the scene set none.
    void LoadLevelList();

    // Into the lobby: random matchmaking by trophy league, a private room, or the tutorial's local room.
    // (Showing the lobby screens and choosing the next level come with the menus and the race flow.)
    void ConnectToLvl(bool mapChange);
    void ConnectToLvlWithFriends(bool mapChange);
    void ConnectTotutorial();
    // Only in the lobby: takes the room's level ("C0") and enters the race. Loading the level and the race
    // preparation come with the race flow.
    void PlayLevel();
    void ToMainMenu();
    void ToMainMenuForce();
    // The local player's racer, through the room service when in a room, else made here.
    CharAvatar* LoadAvatar(int characterID);
    // A bot racer (none in the main menu), with the plain bot look when useBotSkin or characterID is -1.
    CharAvatar* LoadBot(int characterID, bool useBotSkin);

    void AfterInitInstance() override {}

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    CharAvatar* MakeRacer(int characterID, bool bot);

    engine::Ref<Level> level_;
};
