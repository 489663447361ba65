#pragma once

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/Value.h"
#include "game/foundation/Singleton.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}
class AvatarController;
class CharAvatar;
class CharMesh;
class Level;
class MainCamera;
class BackGroundCamera;

// The game's states and the race flow: lobby, level load, countdown, start, finish and booking.
// One race: a menu calls ConnectToLvl (lobby, level choice); the start event calls PlayLevel (level built,
// racers lined up, 3 s countdown); CheckRunAction waits for late racers; StartRunAction lets everyone run
// and StartRace takes the stake; the local racer's finish calls FinishRace, which books the result and
// saves 1.5 s later; ToMainMenu destroys the level.
class GameController : public Singleton<GameController> {
    ENGINE_CLASS(GameController, Singleton<GameController>)

public:
    enum class GameState { NONE = 0, GAME_MAIN_MENU, GAME_LOBBY, GAME_PLAY, GAME_OPTIONS, GAME_END };

    // A level request: what to build ("level" builds the race level whose index is in data; any other
    // name builds none) and what to run once it is done.
    class LoadSceneSata {
    public:
        using SceneLoadedDelegate = std::function<void()>;

        SceneLoadedDelegate sceneLoadedDelegate;
        std::string sceneName;
        engine::Value data;

        LoadSceneSata(SceneLoadedDelegate callback, std::string name)
            : LoadSceneSata(std::move(callback), std::move(name), engine::Value(int32_t{0})) {}
        LoadSceneSata(SceneLoadedDelegate callback, std::string name, engine::Value value)
            : sceneLoadedDelegate(std::move(callback)), sceneName(std::move(name)), data(std::move(value)) {}
    };

    // The racer's body (a PhotonView and a CharAvatar) that every character's template under
    // "Avatar/AvatarsHolder/" builds on; racers are made from those templates, never from this one.
    static constexpr const char* kRacerTemplate = "Avatar/Racer";
    static constexpr const char* kRaceKey = "Race";       // races started (plain store)
    static constexpr const char* kWinStreakKey = "winc";  // first places in a row (plain store)
    static constexpr const char* kWinTotalKey = "wintc";  // first places in all (plain store)
    static constexpr const char* kTrophyKey = "trophy";   // the masked trophy count (secure store)
    static constexpr const char* kGemProperty = "GA";     // room property: the race's live gem
    static constexpr const char* kLevelRequest = "level"; // the request name that builds a race level
    static constexpr const char* kTutorialRoom = "offline";
    static constexpr int kStake = 5; // trophies a race takes at its start and returns at its finish
    static constexpr float kSaveDelay = 1.5f;
    static constexpr float kCheckPeriod = 0.05f;
    static constexpr float kLineUpStep = 0.62f; // between racers at the start line

    GameState gameState = GameState::NONE;
    float startLevelTime = 3.0f;   // engine time at which the last PlayLevel began
    float startLevelPeriod = 3.0f; // the start countdown
    std::string MenuSceneName;     // the name of the main menu's level request
    int levelSceneid = 0;          // level index of the coming race; -1 for the tutorial level
    // The race levels by level index, and the tutorial's, set on the scene as templates.
    std::vector<engine::Ref<Level>> levels;
    engine::Ref<Level> tutorLevel;
    // When the scene sets no levels, the shipped ones are taken at set-up.
    static constexpr const char* kLevelPaths[] = {"Levels/Meadow", "Levels/Canyon", "Levels/Glacier"};
    static constexpr const char* kTutorLevelPath = "Levels/Tutorial";
    // The race camera and the background layer's camera, set on the scene.
    engine::Ref<MainCamera> mainCamera;
    engine::Ref<BackGroundCamera> backGroundCamera;
    std::vector<engine::Color> lobbyColors; // the palette of racers' name colours
    engine::Ref<AvatarController> avatarController;
    int startRoomSizeCheching = 0;     // checks done while waiting for late racers
    int startRoomSizeMaxCheching = 50; // the race starts anyway at the last one
    // Size factor of racers; the liana's hanging offsets scale with it.
    float scaleCharacterFactor = 1.0f;
    // Level indices of the first ten races; a rotation follows.
    std::array<int, 10> levelChain = {0, 0, 1, 0, 0, 1, 0, 1, 0, 2};
    int levelRollID = 0;
    int race = -1;                          // races started in this installation; -1 until read from "Race"
    std::optional<LoadSceneSata> sceneData; // the level request being carried out

    int LevelSceneID() const { return levelSceneid; }
    int LevelCount() const { return static_cast<int>(levels.size()); }
    // A level index a room may name: the tutorial's -1 or one of the levels.
    bool HasLevel(int id) const { return id >= -1 && id < LevelCount(); }
    // The template of level id (-1: the tutorial), or none (logged) for an index outside the list.
    Level* LevelTemplate(int id);
    // A level's name (a localization key), difficulty (0 easy, 1 medium, 2 hard) and preview picture; for an
    // index without a level (logged): empty, 0 and none.
    std::string GetLevelNameByLevelID(int id);
    int GetLevelDifficultByLevelID(int id);
    std::shared_ptr<engine::Sprite> GetLevelPreviewByLevelID(int id);
    // Fills levels and tutorLevel from the shipped templates when the scene set none.
    void LoadLevelList();

    // The level of the current race, none between races.
    Level* GetLevel() const { return level_.get(); }
    void SetLevel(Level* level);
    // The current level when a game controller exists; none otherwise (never makes one).
    static Level* CurrentLevel();

    // Into the lobby: random matchmaking by trophy league, or a private room without the league split;
    // with mapChange the next level is chosen (a reconnect keeps the last choice).
    void ConnectToLvl(bool mapChange);
    void ConnectToLvlWithFriends(bool mapChange);
    // The tutorial in a local room with bots, started at once.
    void ConnectTotutorial();
    // Only in the lobby: the room's level ("C0"), the level built, the racers lined up, the countdown.
    void PlayLevel();
    // Carries out a level request; one that comes while another is carried out is dropped and the
    // recorded one's callback runs instead.
    void StartLoadlevel(LoadSceneSata next);
    // The racers at the start line by trophies (most in front), then by name.
    void SetUpPos();
    // All racers run, then the start is booked.
    void StartRunAction();
    // The start's booking, once per level: the stake, the race count, the live gem.
    void StartRace();
    // The result's booking, once per started race: streaks, stake back, trophies for the place, souls,
    // gems, challenge events, and the save 1.5 s later.
    void FinishRace();
    // Trophies for a finish place: 0 in the player's own room or against plain bots only.
    int GetTropy(int finishPlace) const;
    // The level destroyed and the main menu shown; ToMainMenu does nothing when already there.
    void ToMainMenu();
    void ToMainMenuForce();
    void EndLvl();
    void LoadMainMenu();

    // The local player's racer, through the room service when in a room, else made here.
    CharAvatar* LoadAvatar(int characterID);
    // A bot racer (none in the main menu), with the plain bot look when useBotSkin or characterID is -1.
    CharAvatar* LoadBot(int characterID, bool useBotSkin);
    // A new display mesh of the character (the bot look for -1), its character id set; none, logged, for an
    // id outside the list. The caller places and dresses it.
    CharMesh* LoadAvatarMesh(int characterID);

    // ---- timed calls by name
    void sendCloth();
    void CheckRunAction();
    void delayCallFinishRace();
    void loadMainMenu();

    void AfterInitInstance() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void LoadLevel();
    void AfterlevelLoaded();
    void ShowMainMenu();
    // Cancels every pending timed call; a result still waiting for its save is saved at once instead.
    void CancelTimedCalls();
    void ReadRace();
    void ChooseLevel();
    Level* LevelTemplate(const engine::Value& data);
    // The character list's factory makes every racer (AvatarController::GenAvatarByID).
    CharAvatar* MakeRacer(int characterID, bool bot);

    engine::Ref<Level> level_;
};
