#pragma once

#include "engine/core/Engine.h"
#include "engine/render/Window.h"

#include <cstdint>
#include <map>
#include <utility>

union SDL_Event;

namespace engine {

// The frame driver of the desktop game: an SDL window, its events and the wall clock. Mouse and touch
// events become fingers (the left button is finger 0), keys become key presses (Escape and the
// platform's back button both read as KeyCode::Escape). Minimising the window or losing focus pauses the
// application (OnApplicationPause(true)); getting it back resumes it; closing it quits.
class DesktopPlatform : public Platform {
public:
    DesktopPlatform() = default;
    ~DesktopPlatform() override;

    // Starts SDL's video and opens the window; false (logged) when there is no display.
    bool Open(const WindowOptions& options);
    void Close();

    bool PumpEvents() override;
    double Now() override;
    void WaitForNextFrame(double frameStart, double targetDelta) override;

    // One SDL event, as PumpEvents handles it; false when it asks to quit.
    bool Handle(const SDL_Event& event);

    bool paused() const { return paused_; }

private:
    void UpdatePause();
    int FingerFor(int64_t touchId, int64_t fingerId, bool create);

    bool open_ = false;
    bool focused_ = true;
    bool minimized_ = false;
    bool paused_ = false;
    bool screenSaverOff_ = false;
    std::map<std::pair<int64_t, int64_t>, int> fingers_;
};

} // namespace engine
