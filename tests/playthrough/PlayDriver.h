#pragma once

// A finger on the real game: it runs the engine's frames on the headless clock and presses interface
// buttons where they are on screen, through the input layer, as a player's finger would. Buttons are
// found by the names the screens give them; a press is checked to have reached the button (nothing
// drawn over it took the touch).

#include "engine/core/Vector3.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Button;
}

namespace playthrough {

class PlayDriver {
public:
    // What went wrong last, for the report of the step that failed.
    std::string error;

    // Frames of the game, 1/60 s each.
    void Frames(int n);
    // Frames until done() holds or the game time passed (unscaled seconds); false on the bound.
    bool Until(const std::function<bool()>& done, double seconds);

    // The active, pressable button of that name with nothing over it (under an object of the name `under` when given).
    engine::Button* Find(std::string_view name, std::string_view under = {}) const;
    // The middle of a button on screen, in input pixels (origin at the bottom left).
    static engine::Vector2 ScreenPoint(const engine::Button* button);
    // Waits up to `seconds` for the button to show, then touches it down and up at its middle. True when
    // the button's click ran; otherwise `error` says why (not found, covered by what, not clicked).
    bool Tap(std::string_view name, double seconds = 10, std::string_view under = {});
    bool Tap(engine::Button* button);
    // A touch of the open screen (nothing of the interface under it), for the racer's jump.
    void TouchAt(engine::Vector2 p);

    // What is over the button's middle on screen (empty when the button itself is on top).
    static std::string Covering(const engine::Button* button);
    // The names of the pressable buttons on screen, for failure messages.
    std::string ButtonsOnScreen() const;

private:
    int finger_ = 1;
};

} // namespace playthrough
