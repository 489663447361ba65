#pragma once

#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

struct WindowOptions {
    std::string title = "Runner";
    int width = 1280; // a phone held sideways
    int height = 600;
    bool resizable = true;
};

// The game's window and its SDL renderer. While it is open the cameras draw into it each frame through
// SDL_RenderGeometry and the frame is presented; the screen size follows the window's drawable size.
class Window {
public:
    // Opens the window (SDL video must be initialised); false, with a logged error, when it cannot.
    static bool Open(const WindowOptions& options);
    static void Close();
    static bool isOpen();
    // The drawable size changed (or may have): the screen size follows.
    static void Resized();

    static SDL_Window* sdlWindow();
    static SDL_Renderer* sdlRenderer();
    // Drawable pixels per window point (above 1 on high-density displays).
    static float pixelScaleX();
    static float pixelScaleY();
};

} // namespace engine
