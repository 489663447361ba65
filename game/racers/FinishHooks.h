#pragma once

#include <functional>

// The racer's calls at the finish into the game-services profile, which is built on top of the race. The
// profile sets the hook when it is set up; an empty hook means no game services run, and nothing is posted.
struct FinishHooks {
    // Posts the local racer's race score to the league board of the player's level.
    static inline std::function<void(int score)> postPointScore;

    static void PostPointScore(int score) {
        if (postPointScore) postPointScore(score);
    }
    static void Reset() { postPointScore = nullptr; }
};
