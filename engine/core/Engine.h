#pragma once

#include <string>

namespace engine {

// What drives frames in a window: events, the wall clock and presenting. Headless runs have none
// and advance a simulated clock by 1 / target frame rate per frame.
class Platform {
public:
    virtual ~Platform() = default;
    // Handles pending window and input events; false when the window was closed.
    virtual bool PumpEvents() = 0;
    // Seconds on a monotonic clock.
    virtual double Now() = 0;
    // Waits out the rest of the frame to keep the target frame rate.
    virtual void WaitForNextFrame(double frameStart, double targetDelta) = 0;
};

struct EngineOptions {
    bool headless = true;
    long long frames = -1;  // stop after this many frames (-1: until quit)
    std::string startScene; // loaded before the first frame when set
};

// The frame loop's owner.
class Engine {
public:
    static bool Init(const EngineOptions& options);
    // Runs until quit (or the frame count is reached). Returns the process exit code.
    static int Run();
    // One frame: the headless clock, or the platform's wall clock. After the first one every component
    // hears OnApplicationPause(false) once: the game is running and not paused.
    static void Step();
    static void RunFrames(long long n);
    // A clean quit: OnApplicationQuit, quit handlers, then every object deleted.
    static void Shutdown();

    static void SetPlatform(Platform* platform) { platform_ = platform; }
    static Platform* platform() { return platform_; }
    static const EngineOptions& options() { return options_; }
    // Frames and game seconds of the last Run, read after it returned.
    static long long framesRun() { return framesRun_; }
    static double gameSecondsRun() { return gameSecondsRun_; }

private:
    static inline Platform* platform_ = nullptr;
    static inline EngineOptions options_{};
    static inline double lastFrameStart_ = -1.0;
    static inline bool shutDown_ = false;
    static inline long long framesRun_ = 0;
    static inline bool announcedRunning_ = false;
    static inline double gameSecondsRun_ = 0.0;
};

} // namespace engine
