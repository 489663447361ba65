#pragma once

#include <chrono>
#include <functional>

// The offers' calls into the challenge controller's video-reward wait; the controller links the ads, so it
// sets these hooks when it is set up. While one is empty the offers get a neutral answer: no wait (a video is
// always offered, watching one changes nothing).
struct AdsHooks {
    using Span = std::chrono::seconds;
    // Time since the last rewarded video (MTaskController.TimeLeft).
    static inline std::function<Span()> timeLeft;
    // The wait required now (MTaskController.RewardTreshold).
    static inline std::function<Span()> rewardTreshold;
    // A rewarded video was watched (MTaskController.AddWaitLevel).
    static inline std::function<void()> addWaitLevel;

    static Span TimeLeft() { return timeLeft ? timeLeft() : Span(0); }
    static Span RewardTreshold() { return rewardTreshold ? rewardTreshold() : Span(0); }
    static void AddWaitLevel() {
        if (addWaitLevel) addWaitLevel();
    }

    static void Reset() {
        timeLeft = nullptr;
        rewardTreshold = nullptr;
        addWaitLevel = nullptr;
    }
};
