#pragma once

#include <functional>

// The menus' calls into the shop badges, built beside them. Each hook has a neutral default (no badge);
// the shop sets them when it lands.
struct MenuHooks {
    enum class HintTab { CHARACTER_TAB = 0, PARTS_TAB = 1 };

    // The shop badges: a recount, the up-to-date flag of a tab, its clearing and the new items of a tab.
    static inline std::function<void()> hintCalculate;
    static inline std::function<bool(HintTab)> hintIsDirty;
    static inline std::function<void(HintTab)> hintClear;
    static inline std::function<int(HintTab)> hintCount;

    static void HintCalculate() {
        if (hintCalculate) hintCalculate();
    }
    static bool HintIsDirty(HintTab tab) { return hintIsDirty ? hintIsDirty(tab) : false; }
    static void HintClear(HintTab tab) {
        if (hintClear) hintClear(tab);
    }
    static int HintCount(HintTab tab) { return hintCount ? hintCount(tab) : 0; }

    static void Reset() {
        hintCalculate = nullptr;
        hintIsDirty = nullptr;
        hintClear = nullptr;
        hintCount = nullptr;
    }
};
