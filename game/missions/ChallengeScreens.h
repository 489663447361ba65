#pragma once

#include <functional>
#include <string>

class TopPopMess;

// What the challenge system asks of its screens: the challenge toast and the level pop-up's snapshot. The
// screens set the hooks when they are set up; while a hook is empty nothing is shown.
struct ChallengeScreens {
    // A challenge toast (the toast generator's ShowMess of type CHALLANGE, no icon): the text, the progress
    // "value / limit", the challenge's position among the current ones (-1 when not current), seconds shown.
    static inline std::function<void(const std::string& text, const std::string& progress, int challengeID,
                                     float showTime)>
        showChallengeToast;
    // The same on a given toast object (ShowMessWithPopMess).
    static inline std::function<void(TopPopMess* tppm, const std::string& text, const std::string& progress,
                                     int challengeID, float showTime)>
        showChallengeToastOn;
    // Opens the pop-up "LevelSetting", lets it re-read the challenges without animation and closes it at
    // once, so the end screen later animates from this state.
    static inline std::function<void()> snapshotLevelSetting;

    static void Reset() {
        showChallengeToast = nullptr;
        showChallengeToastOn = nullptr;
        snapshotLevelSetting = nullptr;
    }
};
