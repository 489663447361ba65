#pragma once

#include <functional>
#include <string>

namespace engine {
class GameObject;
}

// The menus' calls into parts of the game built beside them: the challenges, the shop badges, the
// leaderboards, the character look and the opening of web pages. Each hook has a neutral default (nothing
// to replace, no badge, a placeholder figure, no page opened); the subsystem that lands sets its hook.
struct MenuHooks {
    enum class HintTab { CHARACTER_TAB = 0, PARTS_TAB = 1 };

    // The challenge controller's replacement of completed challenges before a race.
    static inline std::function<void()> replaceCompletedChallanges;
    // The shop badges: a recount, the up-to-date flag of a tab, its clearing and the new items of a tab.
    static inline std::function<void()> hintCalculate;
    static inline std::function<bool(HintTab)> hintIsDirty;
    static inline std::function<void(HintTab)> hintClear;
    static inline std::function<int(HintTab)> hintCount;
    // The league leaderboard; the callback says whether it could be shown.
    static inline std::function<void(std::function<void(bool)>)> showLeaderbord;
    // The menu character of a character id (-1 the bot look): a new object the caller places. Unset: a
    // placeholder figure tinted by the id.
    static inline std::function<engine::GameObject*(int characterID)> loadAvatarMesh;

    static void ReplaceCompletedChallanges() {
        if (replaceCompletedChallanges) replaceCompletedChallanges();
    }
    static void HintCalculate() {
        if (hintCalculate) hintCalculate();
    }
    static bool HintIsDirty(HintTab tab) { return hintIsDirty ? hintIsDirty(tab) : false; }
    static void HintClear(HintTab tab) {
        if (hintClear) hintClear(tab);
    }
    static int HintCount(HintTab tab) { return hintCount ? hintCount(tab) : 0; }
    static void ShowLeaderbord(std::function<void(bool)> done);
    static engine::GameObject* LoadAvatarMesh(int characterID);
    // The placeholder figure used until the character mesh lands.
    static engine::GameObject* MakePlaceholderCharacter(int characterID);

    static void Reset() {
        replaceCompletedChallanges = nullptr;
        hintCalculate = nullptr;
        hintIsDirty = nullptr;
        hintClear = nullptr;
        hintCount = nullptr;
        showLeaderbord = nullptr;
        loadAvatarMesh = nullptr;
    }
};
