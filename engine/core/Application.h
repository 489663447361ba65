#pragma once

#include <functional>
#include <string>

namespace engine {

// Process-level state: frame rate, quitting, data folders, and hooks that run at a clean quit.
class Application {
public:
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : 60; }

    // Asks the frame loop to stop after the current frame.
    static void Quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    // True while the quit hooks run (components check it in OnDestroy).
    static bool isQuitting() { return quitting_; }
    static bool isHeadless() { return headless_; }
    static bool isFocused() { return focused_; }

    static std::string persistentDataPath();
    static std::string streamingAssetsPath();
    // The game's version text (setting "version").
    static std::string version();

    // Runs at a clean quit, after OnApplicationQuit and before objects are deleted (stores flush here).
    static void AddQuitHandler(std::function<void()> handler);
    static void KeepScreenOn(bool on) { screenOn_ = on; }
    static bool screenKeptOn() { return screenOn_; }

private:
    friend class Engine;
    friend class World;
    static void RunQuitHandlers();
    static inline int targetFrameRate_ = 60;
    static inline bool quitRequested_ = false;
    static inline bool quitting_ = false;
    static inline bool headless_ = true;
    static inline bool focused_ = true;
    static inline bool screenOn_ = false;
};

} // namespace engine
