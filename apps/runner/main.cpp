// The game: starts the engine on the start-up scene and runs the frame loop.
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/input/DesktopPlatform.h"
#include "engine/render/ScreenCapture.h"
#include "engine/services/LocalNotifications.h"
#include "engine/services/ServiceClock.h"

#include <cstdio>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A scripted finger for headless runs: each tap goes down at its game time and up a frame later.
struct Tap {
    float x = 0, y = 0; // screen pixels from the top left, as in a screenshot
    double at = 0;      // seconds of game time
    int phase = 0;      // 0 waiting, 1 down, 2 done
};

// Each tap moves from waiting to down to done, one step a frame at most. main gives the world the
// address of its own instance, so that instance has to live until RemoveSystem.
class TapScript : public engine::EngineSystem {
public:
    std::vector<Tap> taps;
    int order() const override { return -1000; } // before the input of the frame is applied
    void FrameBegin() override {
        // Every tap is looked at in each frame, so the list needs no order and several taps may be
        // under way at once.
        for (Tap& t : taps) {
            // Taps count y from the top, while the injected position counts it from the bottom: on
            // a screen 720 high, y 100 becomes 620.
            const engine::Vector2 p{t.x, static_cast<float>(engine::Screen::height()) - t.y};
            // At or after the time, since a frame seldom falls exactly on it: with frames of 1/60
            // s a tap at 0.51 goes down at the 31st step, about 0.517.
            if (t.phase == 0 && engine::Time::time() >= t.at) {
                engine::Input::InjectMouseButton(0, true, p);
                t.phase = 1;
            } else if (t.phase == 1) {
                // Reached only in a later FrameBegin than the press, because of the else. A press
                // and release in one frame would leave no frame with the button held.
                engine::Input::InjectMouseButton(0, false, p);
                t.phase = 2;
            }
        }
    }
};

// "X,Y@SECONDS"
bool ParseTap(const char* text, Tap& tap) {
    if (!text) return false;
    const std::string s = text;
    const size_t comma = s.find(','), at = s.find('@');
    if (comma == std::string::npos || at == std::string::npos || at < comma) return false;
    int64_t x = 0, y = 0;
    const std::string when = s.substr(at + 1);
    double seconds = 0;
    // All three parts are read before tap is touched, so a text that fails leaves it unchanged.
    if (!engine::ParseInt64(s.substr(0, comma), x) || !engine::ParseInt64(s.substr(comma + 1, at - comma - 1), y) ||
        !engine::ParseDouble(when, seconds) || seconds < 0)
        return false;
    tap.x = static_cast<float>(x);
    tap.y = static_cast<float>(y);
    tap.at = seconds;
    return true;
}

struct Args {
    bool headless = false;
    // Negative means no count was given; 0 is a number --frames accepts.
    long long frames = -1;
    std::string scene;
    std::string screenshot;
    bool listNotifications = false;
    std::vector<Tap> taps;
    bool ok = true;
};

void Usage() {
    std::puts("usage: runner [--headless] [--frames N] [--scene NAME] [--screenshot FILE.png] [--list-notifications]\n"
              "  --headless    no window, no sound device; a simulated clock of 1/60 s per frame\n"
              "  --frames N    stop after N frames\n"
              "  --scene NAME  start on content/Scenes/NAME.json (default: the setting \"start_scene\")\n"
              "  --screenshot FILE.png  save the last frame (headless: at the settings screen.width x screen.height)\n"
              "  --tap X,Y@T   a click at pixel X,Y (from the top left) at T seconds of game time; repeatable\n"
              "  --list-notifications  print the pending reminders (due time in UTC, title, text) and exit");
}

Args Parse(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Hands out the following argument and moves i onto it, so the loop does not read it as a
        // flag. At the end it returns null, which each caller checks for.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--headless") {
            a.headless = true;
        } else if (arg == "--frames") {
            const char* v = next();
            int64_t n = 0;
            if (!v || !engine::ParseInt64(v, n) || n < 0) {
                std::fprintf(stderr, "runner: --frames needs a whole number of frames\n");
                a.ok = false;
            }
            a.frames = n;
        } else if (arg == "--scene") {
            const char* v = next();
            if (!v)
                a.ok = false;
            else
                a.scene = v;
        } else if (arg == "--screenshot") {
            const char* v = next();
            if (!v)
                a.ok = false;
            else
                a.screenshot = v;
        } else if (arg == "--tap") {
            Tap tap;
            if (!ParseTap(next(), tap)) {
                std::fprintf(stderr, "runner: --tap needs X,Y@SECONDS (pixels from the top left, game time)\n");
                a.ok = false;
            }
            // A tap that failed to parse is added too, but ok is false by then and main stops
            // before using the list.
            a.taps.push_back(tap);
        } else if (arg == "--list-notifications") {
            a.listNotifications = true;
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            std::exit(0);
        } else {
            std::fprintf(stderr, "runner: unknown option %s\n", arg.c_str());
            a.ok = false;
        }
    }
    return a;
}

// One reminder per line: due time, title and text separated by tabs, line breaks shown as \n.
int ListNotifications() {
    // Works on its own copy and keeps each reminder on one line with three columns. A line break
    // or tab becomes two characters, so the search goes on at + 2, just past them.
    auto flat = [](std::string s) {
        for (size_t at = s.find_first_of("\n\t"); at != std::string::npos; at = s.find_first_of("\n\t", at + 2))
            s.replace(at, 1, s[at] == '\n' ? "\\n" : "\\t");
        return s;
    };
    auto pending = engine::LocalNotifications::Pending();
    for (const auto& n : pending)
        std::printf("%s\t%s\t%s\n", engine::ServiceClock::FormatUtc(n.dueMs).c_str(), flat(n.title).c_str(),
                    flat(n.text).c_str());
    if (pending.empty()) std::puts("no pending reminders");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Args args = Parse(argc, argv);
    if (!args.ok) {
        Usage();
        return 2;
    }
    // Answered before a window is opened or the engine started, so listing needs neither.
    if (args.listNotifications) return ListNotifications();
    engine::DesktopPlatform platform;
    if (!args.headless) {
        engine::WindowOptions window;
        window.title = engine::Settings::GetString("window.title", "Runner");
        window.width = engine::Settings::GetInt("window.width", window.width);
        window.height = engine::Settings::GetInt("window.height", window.height);
        // The engine is given the platform only once a window is open. Otherwise args.headless is
        // switched on, and the engine options below pick it up, so the run goes on without a
        // window.
        if (platform.Open(window)) {
            engine::Engine::SetPlatform(&platform);
        } else {
            std::puts("runner: no window could be opened; running headless");
            args.headless = true;
        }
    }
    // The last frame: frame N of a counted run, else whatever is on screen at quit.
    if (!args.screenshot.empty())
        engine::ScreenCapture::CaptureScreenshot(args.screenshot, args.frames > 0 ? args.frames : LLONG_MAX);
    TapScript script;
    script.taps = args.taps;
    // Added before Init, so the script is already in place when the first frame begins.
    if (!script.taps.empty()) engine::World::Get().AddSystem(&script);
    engine::EngineOptions options;
    options.headless = args.headless;
    options.frames = args.frames;
    // A scene from the command line wins over the setting, and the setting over the built-in name.
    options.startScene = args.scene.empty() ? engine::Settings::GetString("start_scene", "Start") : args.scene;
    if (!engine::Engine::Init(options)) {
        std::fprintf(stderr, "runner: cannot start on scene \"%s\"\n", options.startScene.c_str());
        return 1;
    }
    // Kept until the end, because the clean-up and the summary still come before main returns it.
    int code = engine::Engine::Run();
    // script and platform are locals whose addresses were handed out, so both are taken back
    // before main returns. The platform is detached before it is closed, so that the engine does
    // not keep a closed one.
    engine::World::Get().RemoveSystem(&script);
    engine::Engine::SetPlatform(nullptr);
    platform.Close();
    std::printf("runner: %lld frames, %.2f s of game time\n", engine::Engine::framesRun(),
                engine::Engine::gameSecondsRun());
    return code;
}
