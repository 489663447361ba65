#pragma once

#include <chrono>
#include <functional>

// The offers' calls into subsystems built later: the challenge controller's video-reward wait and the phone's
// report of a network connection. Each subsystem sets its hooks when it is set up; while one is empty the
// offers get a neutral answer: no wait (a video is always offered, watching one changes nothing) and a
// connection present.
struct AdsHooks {
    using Span = std::chrono::seconds;
    // Time since the last rewarded video (MTaskController.TimeLeft).
    static inline std::function<Span()> timeLeft;
    // The wait required now (MTaskController.RewardTreshold).
    static inline std::function<Span()> rewardTreshold;
    // A rewarded video was watched (MTaskController.AddWaitLevel).
    static inline std::function<void()> addWaitLevel;
    static inline std::function<bool()> isNetworkReachable;

    static Span TimeLeft() { return timeLeft ? timeLeft() : Span(0); }
    static Span RewardTreshold() { return rewardTreshold ? rewardTreshold() : Span(0); }
    static void AddWaitLevel() {
        if (addWaitLevel) addWaitLevel();
    }
    static bool IsNetworkReachable() { return isNetworkReachable ? isNetworkReachable() : true; }

    static void Reset() {
        timeLeft = nullptr;
        rewardTreshold = nullptr;
        addWaitLevel = nullptr;
        isNetworkReachable = nullptr;
    }
};
