#pragma once

#include <functional>
#include <string>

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
    }
};
