#pragma once

#include <functional>

// The pop-ups' calls into the menus, which are built on top of this layer: the interface's pop-up and
// click sounds. The menus' controller sets them when it is set up; an empty hook means no menus are
// running, and the pop-ups stay silent.
struct PopUpHooks {
    // Plays the interface's pop-up sound (a pop-up opening).
    static inline std::function<void()> popUpSound;
    // Plays the interface's click sound (a pop-up's button).
    static inline std::function<void()> clickSound;

    static void PlayPopUpSound() {
        if (popUpSound) popUpSound();
    }
    static void PlayClickSound() {
        if (clickSound) clickSound();
    }
    // Empties every hook (tests, or the menus shutting down).
    static void Reset() {
        popUpSound = nullptr;
        clickSound = nullptr;
    }
};
