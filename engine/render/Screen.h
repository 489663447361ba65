#pragma once

namespace engine {

// Size of the screen in pixels: the window's drawable size, or headless the picture size set by the
// settings "screen.width" and "screen.height" (1280 x 720 by default).
class Screen {
public:
    static int width();
    static int height();
    // Headless: the size of the picture the cameras draw into. In a window the window decides.
    static void SetResolution(int width, int height);
    static float dpi();

    // Used by the window when its size changes.
    static void SetWindowSize(int width, int height);
};

} // namespace engine
