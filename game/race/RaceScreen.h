#pragma once

#include <functional>
#include <string>

class Ability;
namespace engine {
class GameObject;
}

// The race's calls into the menus, which are built on top of it: which screen shows, and the race
// menu's countdowns and finish panel. The menus' controller sets the hooks when it is set up; an empty
// hook means no menus are running, and the race goes on unseen.
struct RaceScreen {
    // The menu ids, numbered as the menus' own.
    enum class Menu { MAIN = 0, LOBBY = 1, GAME = 2, PAUSE = 3, END = 4, NONE = 5, LOBBY_ROOM = 6, SHARE = 7 };

    static inline std::function<void(Menu menu, bool hideOthers)> showMenu;
    // The race-start countdown of the given length (it ends the level-end countdown).
    static inline std::function<void(float delay)> startCountdown;
    static inline std::function<void()> stopCountdown;
    // Ends both countdowns.
    static inline std::function<void()> stopLevelEndCountdown;
    // The finish panel, once.
    static inline std::function<void()> showFinishMenu;
    // Off while a level is being built: touches then reach no widget.
    static inline std::function<void(bool on)> setEventSystem;

    // The tutorial's hint bubbles, numbered as the hint manager's own.
    enum class TutorType { REGULAR = 0, JUMP = 1, ABILITY = 2 };
    enum class MoveUpType { NONE = 0, BY_TIME = 1, BY_PRESS_ABILITY = 2, BY_PRESS_JUMP = 3 };
    // Opens a hint bubble (a localization key); empty while the hint manager does not exist.
    static inline std::function<void(TutorType type, const std::string& text, float duration, bool showMask,
                                     MoveUpType moveUpType)>
        showTutorial;

    static void ShowMenu(Menu menu, bool hideOthers) {
        if (showMenu) showMenu(menu, hideOthers);
    }
    static void StartCountdown(float delay) {
        if (startCountdown) startCountdown(delay);
    }
    static void StopCountdown() {
        if (stopCountdown) stopCountdown();
    }
    static void StopLevelEndCountdown() {
        if (stopLevelEndCountdown) stopLevelEndCountdown();
    }
    static void ShowFinishMenu() {
        if (showFinishMenu) showFinishMenu();
    }
    static void SetEventSystem(bool on) {
        if (setEventSystem) setEventSystem(on);
    }
    // The race menu's ability button: the icon roll while a picked ability is on its way, and the held
    // ability's icon (none hides it).
    static inline std::function<void()> rollAbility;
    static inline std::function<void(Ability* ability)> setAbilityAvatar;
    // A kill-feed line: killer's name, the ability's name, victim's name, 1 the local player killed, -1 the
    // local player was killed, 0 others.
    static inline std::function<void(const std::string& who, const std::string& what, const std::string& whom,
                                     int killStatus)>
        addKillLine;
    // One finish statistics row made from the race menu's template under a racer's name panel; none
    // without a race menu.
    static inline std::function<engine::GameObject*(engine::GameObject* parent, int souls, int gems, int death,
                                                    int kills, float timeMilis, bool isLocal, int place)>
        makeFinishRow;

    static void RollAbility() {
        if (rollAbility) rollAbility();
    }
    static void SetAbilityAvatar(Ability* ability) {
        if (setAbilityAvatar) setAbilityAvatar(ability);
    }
    static void AddKillLine(const std::string& who, const std::string& what, const std::string& whom, int killStatus) {
        if (addKillLine) addKillLine(who, what, whom, killStatus);
    }
    static engine::GameObject* MakeFinishRow(engine::GameObject* parent, int souls, int gems, int death, int kills,
                                             float timeMilis, bool isLocal, int place) {
        return makeFinishRow ? makeFinishRow(parent, souls, gems, death, kills, timeMilis, isLocal, place) : nullptr;
    }
    static bool IsTutorShowExist() { return static_cast<bool>(showTutorial); }
    static void ShowTutorial(TutorType type, const std::string& text, float duration, bool showMask,
                             MoveUpType moveUpType) {
        if (showTutorial) showTutorial(type, text, duration, showMask, moveUpType);
    }
    static void Reset() {
        showMenu = nullptr;
        startCountdown = nullptr;
        stopCountdown = nullptr;
        stopLevelEndCountdown = nullptr;
        showFinishMenu = nullptr;
        setEventSystem = nullptr;
        showTutorial = nullptr;
        rollAbility = nullptr;
        setAbilityAvatar = nullptr;
        addKillLine = nullptr;
        makeFinishRow = nullptr;
    }
};
