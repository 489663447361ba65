#pragma once

#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

// How frames reach the window: SDL_RenderGeometry on the window's renderer, or drawn in memory and
// copied to the window in one texture. Auto takes the first with a graphics card and the second when
// SDL only has its software renderer, whose own triangle drawing is several times slower.
enum class WindowDrawing { Auto, Geometry, Memory };

struct WindowOptions {
    std::string title = "Runner";
    int width = 1280; // a phone held sideways
    int height = 600;
    bool resizable = true;
    WindowDrawing drawing = WindowDrawing::Auto;
};

// The game's window and its SDL renderer. While it is open the cameras draw into it each frame and the
// frame is presented; the screen size follows the window's drawable size.
class Window {
public:
    // Opens the window (SDL video must be initialised); false, with a logged error, when it cannot.
    static bool Open(const WindowOptions& options);
    static void Close();
    static bool isOpen();
    // The drawable size changed (or may have): the screen size follows.
    static void Resized();

    // True when frames go through SDL_RenderGeometry (false: drawn in memory and copied).
    static bool drawsGeometry();

    static SDL_Window* sdlWindow();
    static SDL_Renderer* sdlRenderer();
    // Drawable pixels per window point (above 1 on high-density displays).
    static float pixelScaleX();
    static float pixelScaleY();
};

} // namespace engine
