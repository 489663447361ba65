/*
 * Runs the desktop platform layer against a real SDL window and checks both directions: SDL events
 * coming in and drawn frames going out. Events are pushed into SDL's own queue, pumped by the
 * platform and then seen by a world frame as input, pause and focus callbacks or a new screen
 * size. The drawing test reads pixels back from the window's renderer in each drawing mode.
 * Window, world, input and screen size are shared by the whole process, so the fixture restores
 * them after each test.
 */
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/input/DesktopPlatform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/ShapeRenderer.h"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

class AppEvents : public Component {
    ENGINE_CLASS(AppEvents, Component)
public:
    // Callbacks in the order they came, so tests can check order and repeats as well as the fact
    // of a call.
    std::vector<std::string> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
};
ENGINE_REGISTER(AppEvents);

// A real SDL window on SDL's dummy video driver: no display needed, events pushed through SDL's queue.
class PlatformTest : public ::testing::Test {
protected:
    // The driver variable must be set before the window opens, since SDL reads it when its video
    // part starts. A skip here still runs TearDown.
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        World::Get().Clear();
        Input::Reset();
        Log::Clear();
        WindowOptions options;
        options.width = 640;
        options.height = 360;
        if (!platform_.Open(options)) GTEST_SKIP() << "no SDL video here";
    }
    void TearDown() override {
        platform_.Close();
        World::Get().Clear();
        Input::Reset();
        // Opening the 640 by 360 window changed the global screen size; this puts back the size
        // other tests expect.
        Screen::SetResolution(1280, 720);
    }

    // SDL returns 1 only when the event was queued; 0 means an event filter dropped it, and a
    // negative value is an error.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void PushWindow(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(Window::sdlWindow());
        Push(e);
    }
    bool PumpAndFrame() {
        // Pumping comes first so that the frame below already sees the events. The result turns
        // false when the window is asked to close.
        bool alive = platform_.PumpEvents();
        World::Get().Frame(1.0 / 60.0);
        return alive;
    }

    DesktopPlatform platform_;
};

} // namespace

TEST_F(PlatformTest, PointerTouchAndBackEventsBecomeInput) {
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::height(), 360);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 20;
    Push(down);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = 77;
    finger.tfinger.fingerId = 5;
    // SDL gives finger positions as fractions of the window, from the top left: 0.5 * 640 = 320
    // across, and 360 - 0.25 * 360 = 270 up from the bottom.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    Push(finger);
    SDL_Event back{};
    back.type = SDL_KEYDOWN;
    // The back key of a phone is delivered to the game as Escape.
    back.key.keysym.sym = SDLK_AC_BACK;
    Push(back);
    ASSERT_TRUE(PumpAndFrame());

    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    // 360 - 20 = 340.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 340)); // y up from the bottom
    // SDL's finger 5 becomes finger 1: fingers get small numbers of their own, and 0 belongs to
    // the mouse.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(320, 270));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));

    // Mouse events that SDL made up from touches are not a second finger.
    SDL_Event synthetic = down;
    // SDL marks mouse events made from touches with this device number. Were this release not
    // ignored, the real left button's touch would end here instead of staying Stationary.
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    synthetic.type = SDL_MOUSEBUTTONUP;
    Push(synthetic);
    // The touch and finger numbers are kept from the press, so the release finds the same finger.
    finger.type = SDL_FINGERUP;
    Push(finger);
    ASSERT_TRUE(PumpAndFrame());
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
}

TEST_F(PlatformTest, WindowEventsPauseResizeAndQuit) {
    auto* events = GameObject::Create("Listener")->AddComponent<AppEvents>();
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(PumpAndFrame());
    // Losing focus and being minimized together give a single pause.
    EXPECT_EQ(events->seen, (std::vector<std::string>{"blur", "pause"}));
    EXPECT_FALSE(Application::isFocused());
    EXPECT_TRUE(platform_.paused());
    PushWindow(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(PumpAndFrame());
    EXPECT_EQ(events->seen.size(), 2u); // still out of focus: still paused
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(PumpAndFrame());
    // Resuming needs the window both restored and focused, and the focus callback comes before the
    // resume.
    EXPECT_EQ(events->seen, (std::vector<std::string>{"blur", "pause", "focus", "resume"}));
    EXPECT_TRUE(Application::isFocused());
    // A new window size becomes the screen size.
    SDL_SetWindowSize(Window::sdlWindow(), 800, 400);
    // PushWindow leaves the event's size fields at zero, so the 800 by 400 checked below cannot
    // come from this event.
    PushWindow(SDL_WINDOWEVENT_SIZE_CHANGED);
    ASSERT_TRUE(PumpAndFrame());
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 400);
    PushWindow(SDL_WINDOWEVENT_CLOSE);
    // Only the pump is called: a close request is reported through its result, and no further
    // frame is needed.
    EXPECT_FALSE(platform_.PumpEvents());
}

TEST_F(PlatformTest, FramesAreDrawnIntoTheWindowEitherWay) {
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    // Set back along z, so that the box at the origin falls on the centre of the picture.
    cam->transform()->SetPosition({0, 0, -10});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black;
    auto* box = GameObject::Create("Box")->AddComponent<ShapeRenderer>();
    box->shape = ShapeKind::RoundedRectangle;
    box->color = Color::red;
    // A textured quad off to the right: the texture is uploaded to each new window renderer.
    auto* quad = GameObject::Create("Quad")->AddComponent<MeshRenderer>();
    quad->transform()->SetPosition({3, 0, 0});
    quad->mesh = std::make_shared<Mesh>();
    quad->mesh->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    quad->mesh->uv = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    quad->mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    quad->mesh->RecalculateBounds();
    auto texture = std::make_shared<Texture2D>(4, 4);
    // One flat colour, so the pixel read does not depend on filtering or on which way up the
    // texture is.
    texture->Fill(Color32(0, 0, 255, 255));
    quad->material().mainTexture = texture;
    auto readPixel = [](int x, int y) {
        Uint32 pixel = 0;
        // Reads a single pixel, so the row pitch is just its 4 bytes. RGBA32 names the byte order
        // in memory, which lets the bytes be taken as red, green, blue and alpha on any machine.
        SDL_Rect at{x, y, 1, 1};
        EXPECT_EQ(SDL_RenderReadPixels(Window::sdlRenderer(), &at, SDL_PIXELFORMAT_RGBA32, &pixel, 4), 0);
        const auto* b = reinterpret_cast<const uint8_t*>(&pixel);
        return Color32(b[0], b[1], b[2], b[3]);
    };
    // Worked out once, which holds for both passes because each window is opened at the same size.
    // Row 180 is half of 360, so counting rows from the top or the bottom makes no difference.
    const int quadX = static_cast<int>(cam->WorldToScreenPoint({3, 0, 0}).x);
    for (WindowDrawing mode : {WindowDrawing::Geometry, WindowDrawing::Memory}) {
        // The scene outlives the window: camera, box and quad stay as they are while the window
        // and its renderer are replaced.
        platform_.Close();
        WindowOptions options;
        options.width = 640;
        options.height = 360;
        options.drawing = mode;
        ASSERT_TRUE(platform_.Open(options));
        EXPECT_EQ(Window::drawsGeometry(), mode == WindowDrawing::Geometry);
        ASSERT_TRUE(PumpAndFrame());
        EXPECT_TRUE(RenderSystem::Get().hasWindow());
        EXPECT_TRUE(box->isVisible());
        // The quad accounts for two triangles, so more than two means the box was drawn as well.
        EXPECT_GT(RenderSystem::Get().stats().triangles, 2u);
        // What the window shows, read back from SDL's renderer (rows from the top there).
        EXPECT_EQ(readPixel(320, 180), Color32(255, 0, 0, 255));
        EXPECT_EQ(readPixel(quadX, 180), Color32(0, 0, 255, 255));
    }
    // The log was last cleared in SetUp, so this covers both modes.
    EXPECT_FALSE(Log::Contains("drawing failed"));
    platform_.Close();
    // Closing must also detach the render system, or it would keep a renderer that is gone.
    EXPECT_FALSE(RenderSystem::Get().hasWindow());
}
