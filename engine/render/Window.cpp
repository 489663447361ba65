/*
 * Keeps one window, its SDL renderer and one of two drawing targets in a single shared state. Open
 * chooses the target and gives it to RenderSystem with a callback that presents the frame. Resized
 * keeps the pixel scale, Screen and the in-memory image in step with the window, and Close
 * detaches the target before taking things apart. The remaining methods read that state.
 */
#include "engine/render/Window.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/SdlTarget.h"

#include <SDL2/SDL.h>
#include <memory>

namespace engine {

namespace {
// Frames drawn in memory at the window's size, then copied to the window in one texture.
class MemoryTarget : public RenderTarget {
public:
    explicit MemoryTarget(SDL_Renderer* renderer) : renderer_(renderer) {}
    // Has to run while the renderer still exists: SDL_DestroyRenderer frees the renderer's
    // textures, so destroying this one afterwards would use a dead pointer.
    ~MemoryTarget() override {
        if (texture_) SDL_DestroyTexture(texture_);
    }
    int width() const override { return image_.width(); }
    int height() const override { return image_.height(); }
    void Clear(Color32 c) override { Rasterizer(image_).Clear(c); }
    void ClearGradient(Color32 top, Color32 bottom) override { Rasterizer(image_).ClearGradient(top, bottom); }
    void Draw(const DrawList& list) override { Rasterizer(image_).Draw(list); }

    void Resize(int w, int h) {
        // An unchanged size keeps the texture, so Resized can be called freely.
        if (w == image_.width() && h == image_.height()) return;
        image_.Reinitialize(w, h);
        if (texture_) SDL_DestroyTexture(texture_);
        // The texture must match the image's size because Present uploads the whole image into it.
        // If creation fails, drawing into the image still works but Present has nothing to copy.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture_) Log::Error(std::string("cannot make the window's frame texture: ") + SDL_GetError());
    }
    void Present() {
        if (texture_) {
            // The last argument is the bytes per row, four to an RGBA32 pixel: a 1280-wide image
            // has rows of 5120.
            SDL_UpdateTexture(texture_, nullptr, image_.rows(), image_.width() * 4);
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        }
        SDL_RenderPresent(renderer_);
    }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    Texture2D image_;
};

struct State {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlTarget> target;
    std::unique_ptr<MemoryTarget> memory;
    float scaleX = 1.0f, scaleY = 1.0f;
};
State& S() {
    static State s;
    return s;
}
} // namespace

bool Window::Open(const WindowOptions& options) {
    State& s = S();
    // A second Open succeeds without applying its options; Close comes first if they are to
    // change.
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
        // Cleared so that isOpen reports false and a later Open can try again.
        s.window = nullptr;
        return false;
    }
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    // Zeroed first: if the query fails, the flags read as not software, Auto picks geometry, and
    // the log prints "?" for the name.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(s.renderer, &info);
    const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    const bool memory =
        options.drawing == WindowDrawing::Memory || (options.drawing == WindowDrawing::Auto && software);
    if (memory)
        s.memory = std::make_unique<MemoryTarget>(s.renderer);
    else
        s.target = std::make_unique<SdlTarget>(s.renderer);
    // Needs the target to exist already, since this call gives the memory image its size before
    // RenderSystem can draw into it.
    Resized();
    if (memory) {
        MemoryTarget* target = s.memory.get();
        // The callback holds a plain pointer owned by the state, so it must be withdrawn before
        // s.memory is reset, as Close does.
        RenderSystem::Get().SetWindowTarget(target, [target] { target->Present(); });
    } else {
        SDL_Renderer* renderer = s.renderer;
        RenderSystem::Get().SetWindowTarget(s.target.get(), [renderer] { SDL_RenderPresent(renderer); });
    }
    Log::Info(std::string("window drawing with ") + (info.name ? info.name : "?") +
              (memory ? ", frames drawn in memory" : ", triangles drawn by the renderer"));
    return true;
}

void Window::Close() {
    State& s = S();
    // The order matters: RenderSystem lets go of the target and callback first, then the targets
    // go, then the renderer they draw with, and the window last. On a closed window the null
    // checks skip the SDL calls.
    RenderSystem::Get().SetWindowTarget(nullptr, nullptr);
    s.target.reset();
    s.memory.reset();
    SdlTarget::RendererGone();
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
    // For example, 2560 drawable pixels across 1280 window points give 2. A zero window size falls
    // back to 1 instead of dividing by zero.
    s.scaleX = ww > 0 ? static_cast<float>(w) / ww : 1.0f;
    s.scaleY = wh > 0 ? static_cast<float>(h) / wh : 1.0f;
    Screen::SetWindowSize(w, h);
    // Uses the size Screen reports after the update, so frames match what the rest of the engine
    // sees.
    if (s.memory) s.memory->Resize(Screen::width(), Screen::height());
}

// Also false while no window is open.
bool Window::drawsGeometry() { return S().target != nullptr; }

SDL_Window* Window::sdlWindow() { return S().window; }
SDL_Renderer* Window::sdlRenderer() { return S().renderer; }
float Window::pixelScaleX() { return S().scaleX; }
float Window::pixelScaleY() { return S().scaleY; }

} // namespace engine
