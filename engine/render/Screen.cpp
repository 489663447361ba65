/*
 * Keeps one screen size for the whole process, read from the settings on first use and replaced
 * later through SetResolution. Either way, each side must lie in 1 to 16384.
 */
#include "engine/render/Screen.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#include <algorithm>
#include <string>

namespace engine {

namespace {
struct Size {
    int width = 0;
    int height = 0;
    bool set = false;
};
Size& Current() {
    static Size size;
    if (!size.set) {
        size.set = true;
        size.width = Settings::GetInt("screen.width", 1280);
        size.height = Settings::GetInt("screen.height", 720);
        // One bad side resets both: 0x900 becomes 1280x720.
        if (size.width < 1 || size.height < 1 || size.width > 16384 || size.height > 16384) {
            Log::Error("screen size " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                       " out of range; using 1280x720");
            size.width = 1280;
            size.height = 720;
        }
    }
    return size;
}
} // namespace

int Screen::width() { return Current().width; }
int Screen::height() { return Current().height; }
float Screen::dpi() { return 96.0f; }

void Screen::SetResolution(int width, int height) {
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        Log::Error("screen size " + std::to_string(width) + "x" + std::to_string(height) + " refused");
        return;
    }
    // Current() loads the settings now if nothing has yet, so a later first read cannot overwrite
    // this size.
    Size& s = Current();
    s.width = width;
    s.height = height;
}

// A 0x600 window is stored as 1x600; a side above 16384 is still refused and the old size stays.
void Screen::SetWindowSize(int width, int height) { SetResolution(std::max(width, 1), std::max(height, 1)); }

} // namespace engine
