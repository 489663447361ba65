/*
 * Connects an SDL window to the engine: it turns SDL events into input calls and application
 * events, and paces the frames. Pumping drains the event queue, and one handler sorts each event.
 * Focus and minimised state are combined into a single paused flag, which the frame wait also
 * reads to slow down. Positions are converted to pixels with the origin at the bottom left before
 * they reach the input code.
 */
#include "engine/input/DesktopPlatform.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>

namespace engine {

namespace {

KeyCode FromSdl(SDL_Keycode k) {
    // SDL's letter codes are consecutive, so an offset is enough: SDLK_c is 2 past SDLK_a and
    // gives the code 2 past A. This relies on KeyCode keeping its letters, digits and function
    // keys in unbroken runs too.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::Escape;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_DELETE:
        return KeyCode::Delete;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    case SDLK_RALT:
        return KeyCode::RightAlt;
    default:
        return KeyCode::None;
    }
}

// Window points (origin top left) to screen pixels (origin bottom left).
Vector2 ToScreen(int x, int y) {
    // Scaling comes before the flip because the screen height is in pixels. With a scale of 2 and
    // a height of 1200, y = 100 becomes 200 and then 1000.
    float px = x * Window::pixelScaleX(), py = y * Window::pixelScaleY();
    return {px, static_cast<float>(Screen::height()) - py};
}

int MouseButton(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        // Further buttons have no number here, and the caller drops them.
        return -1;
    }
}

} // namespace

DesktopPlatform::~DesktopPlatform() { Close(); }

bool DesktopPlatform::Open(const WindowOptions& options) {
    if (open_) return true;
    // Touches arrive as touches; the mouse stays the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Makes Android's back button arrive as a key event, which the key table maps to Escape.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("no display for the window: ") + SDL_GetError());
        return false;
    }
    if (!Window::Open(options)) {
        // Balances the init above, because SDL counts subsystem users and Close does nothing while
        // open_ is false.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    open_ = true;
    // The window is taken to start focused, so a first focus-gained event is not passed on to the
    // game.
    focused_ = true;
    minimized_ = false;
    paused_ = false;
    return true;
}

void DesktopPlatform::Close() {
    if (!open_) return;
    // Cleared first, so a later Close, such as the destructor's, returns at once.
    open_ = false;
    Window::Close();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool DesktopPlatform::PumpEvents() {
    // The game asks for the screen to stay on (the boot loader does); the desktop's saver follows.
    if (engine::Application::screenKeptOn() != screenSaverOff_) {
        screenSaverOff_ = engine::Application::screenKeptOn();
        if (screenSaverOff_)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
    bool keepGoing = true;
    SDL_Event e;
    // A quit event does not end the loop; the events queued behind it are still handled.
    while (SDL_PollEvent(&e))
        if (!Handle(e)) keepGoing = false;
    return keepGoing;
}

// Maps SDL's pair of device and finger ids to a small number that stays the same while the finger
// is down. Only a finger-down event may create an entry; for an unknown finger the others get -1.
int DesktopPlatform::FingerFor(int64_t touchId, int64_t fingerId, bool create) {
    auto key = std::make_pair(touchId, fingerId);
    if (auto it = fingers_.find(key); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The lowest free number from 1 (0 is the mouse).
    int id = 1;
    for (;;) {
        bool used = false;
        // Rescans the map for each candidate, so gaps are filled: with 1 and 3 in use, the new
        // finger gets 2.
        for (auto& [k, v] : fingers_) used = used || v == id;
        if (!used) break;
        ++id;
    }
    fingers_[key] = id;
    return id;
}

bool DesktopPlatform::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        return false;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            return false;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            Window::Resized();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimized_ = true;
            UpdatePause();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            minimized_ = false;
            UpdatePause();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // SDL may repeat a focus event; the flag lets only real changes reach the components.
            // The focus message goes out before any pause message that follows from it.
            if (focused_) {
                focused_ = false;
                World::Get().SendApplicationFocus(false);
            }
            UpdatePause();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!focused_) {
                focused_ = true;
                World::Get().SendApplicationFocus(true);
            }
            UpdatePause();
            break;
        default:
            break;
        }
        break;
    case SDL_TEXTINPUT:
        Input::InjectText(e.text.text);
        break;
    case SDL_MOUSEMOTION:
        // Skips mouse events that SDL synthesises from touches, which would otherwise count the
        // same contact twice.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Input::InjectMouseMove(ToScreen(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int b = MouseButton(e.button.button);
        if (b >= 0) Input::InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, ToScreen(e.button.x, e.button.y));
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives finger positions as fractions of the window from the top left. On a screen 800
        // high, 0.25 becomes 600 from the bottom.
        const float x = e.tfinger.x * Screen::width(), y = (1.0f - e.tfinger.y) * Screen::height();
        const Vector2 p{std::isfinite(x) ? x : 0.0f, std::isfinite(y) ? y : 0.0f};
        int id = FingerFor(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        // A move or release whose press was not recorded is dropped.
        if (id < 0) break;
        if (e.type == SDL_FINGERDOWN)
            Input::InjectTouchDown(id, p);
        else if (e.type == SDL_FINGERMOTION)
            Input::InjectTouchMove(id, p);
        else {
            Input::InjectTouchUp(id, p);
            // Freed only after the release is delivered; from then on the next finger down may
            // take the same number.
            fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat while a key is held is not a new press. Repeated characters still arrive
        // through the text events.
        if (e.key.repeat) break;
        KeyCode k = FromSdl(e.key.keysym.sym);
        if (k != KeyCode::None) Input::InjectKey(k, e.type == SDL_KEYDOWN);
        break;
    }
    default:
        break;
    }
    return true;
}

void DesktopPlatform::UpdatePause() {
    // Either condition alone pauses. Minimising a window that also loses focus sends one pause,
    // and restoring it resumes only once focus is back as well.
    bool shouldPause = minimized_ || !focused_;
    if (shouldPause == paused_) return;
    paused_ = shouldPause;
    World::Get().SendApplicationPause(paused_);
}

double DesktopPlatform::Now() {
    // SDL's high-resolution counter in seconds. Its starting point is arbitrary, so only
    // differences between two readings mean anything.
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Blocks until targetDelta seconds after frameStart, which must come from the same clock as Now().
// A frame that has already overrun returns without sleeping.
void DesktopPlatform::WaitForNextFrame(double frameStart, double targetDelta) {
    const double until = frameStart + targetDelta;
    // A paused window need not spin: a relaxed pace until it comes back.
    const double extra = paused_ ? 0.05 : 0.0;
    for (;;) {
        // Measured anew on each pass, because SDL_Delay can sleep longer than asked.
        double left = until + extra - Now();
        if (left <= 0.0) return;
        // Sleeps until about 1 ms before the deadline: with 10 ms left it asks for 9. The last 2
        // ms are spent on zero-length delays, which trade some processor time for a more exact
        // finish.
        if (left > 0.002)
            SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
        else
            SDL_Delay(0);
    }
}

} // namespace engine
