#pragma once

#include "engine/render/Texture2D.h"

#include <string>

namespace engine {

// Pictures of the screen, drawn in memory at the screen's size (in a window too, so they never depend
// on what the window's renderer shows).
class ScreenCapture {
public:
    // Every camera and the interface, drawn now.
    static Texture2D CaptureScreenshotAsTexture();
    // Saves a PNG of the screen at the end of frame `atFrame` (Time::frameCount(); -1: the current or next
    // frame), or at a clean quit when the run ends before that frame.
    static void CaptureScreenshot(const std::string& path, long long atFrame = -1);
};

} // namespace engine
