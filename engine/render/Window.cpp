#include "engine/render/Window.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlTarget.h"

#include <SDL2/SDL.h>
#include <memory>

namespace engine {

namespace {
struct State {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlTarget> target;
    float scaleX = 1.0f, scaleY = 1.0f;
};
State& S() {
    static State s;
    return s;
}
} // namespace

bool Window::Open(const WindowOptions& options) {
    State& s = S();
    if (s.window) return true;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    s.window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width > 0 ? options.width : 1280, options.height > 0 ? options.height : 600, flags);
    if (!s.window) {
        Log::Error(std::string("cannot open a window: ") + SDL_GetError());
        return false;
    }
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED);
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (!s.renderer) {
        Log::Error(std::string("cannot draw into the window: ") + SDL_GetError());
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        return false;
    }
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    s.target = std::make_unique<SdlTarget>(s.renderer);
    Resized();
    SDL_Renderer* renderer = s.renderer;
    RenderSystem::Get().SetWindowTarget(s.target.get(), [renderer] { SDL_RenderPresent(renderer); });
    return true;
}

void Window::Close() {
    State& s = S();
    RenderSystem::Get().SetWindowTarget(nullptr, nullptr);
    s.target.reset();
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    s.renderer = nullptr;
    s.window = nullptr;
}

bool Window::isOpen() { return S().window != nullptr; }

void Window::Resized() {
    State& s = S();
    if (!s.renderer) return;
    int w = 0, h = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(s.renderer, &w, &h);
    SDL_GetWindowSize(s.window, &ww, &wh);
    s.scaleX = ww > 0 ? static_cast<float>(w) / ww : 1.0f;
    s.scaleY = wh > 0 ? static_cast<float>(h) / wh : 1.0f;
    Screen::SetWindowSize(w, h);
}

SDL_Window* Window::sdlWindow() { return S().window; }
SDL_Renderer* Window::sdlRenderer() { return S().renderer; }
float Window::pixelScaleX() { return S().scaleX; }
float Window::pixelScaleY() { return S().scaleY; }

} // namespace engine
