#pragma once

#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Camera;
class DrawContext;

// Something drawn after every camera, in screen pixels (origin bottom left, y up): the interface.
class Overlay {
public:
    virtual ~Overlay() = default;
    virtual int overlayOrder() const { return 0; }
    virtual void DrawOverlay(DrawContext& ctx) = 0;
};

// Draws the cameras at the end of each frame. In a window every frame is drawn and presented; headless
// the screen picture is drawn only when something asks for it (a screenshot, Camera::Render, reading
// pixels, or the setting "render.draw_headless" for benchmarks), since nothing would look at it.
class RenderSystem : public EngineSystem {
public:
    static RenderSystem& Get();

    int order() const override { return 1000; }
    void Render() override;

    // Every camera in depth order (those with a target texture into it), then the overlays.
    void DrawScreen(RenderTarget& target);
    void DrawCamera(Camera& camera, RenderTarget& target);
    void RenderCamera(Camera& camera);

    // The headless screen picture (drawn at the screen's size).
    Texture2D& screenImage() { return screen_; }
    // Draws the screen into the headless picture now and returns it.
    const Texture2D& DrawScreenImage();

    // The window's drawing target and how to show a finished frame; none returns to headless drawing.
    void SetWindowTarget(RenderTarget* target, std::function<void()> present);
    bool hasWindow() const { return window_ != nullptr; }

    void SetDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    bool drawEveryFrame() const { return drawEveryFrame_; }
    // Width in pixels of the soft rim along shape edges (0: hard edges).
    void SetFeather(float pixels) { feather_ = pixels > 0.0f ? pixels : 0.0f; }
    float feather() const { return feather_; }

    void AddOverlay(Overlay* overlay);
    void RemoveOverlay(Overlay* overlay);

    Camera* currentCamera() const { return current_; }
    // Counts drawings; a renderer drawn in the latest one is visible.
    uint64_t drawingNumber() const { return drawing_; }

    struct Stats {
        int cameras = 0;
        int renderers = 0;
        size_t triangles = 0;
    };
    const Stats& stats() const { return stats_; }

    // Screenshot requests (ScreenCapture).
    void RequestCapture(std::string path, long long frame);
    bool capturePending() const { return !capturePath_.empty(); }

private:
    RenderSystem();
    void SaveCapture();
    // Read on the first frame, not when the library loads (settings may not be in place yet).
    void ReadSettings();

    Texture2D screen_;
    DrawList list_;
    RenderTarget* window_ = nullptr;
    std::function<void()> present_;
    std::vector<Overlay*> overlays_;
    Camera* current_ = nullptr;
    uint64_t drawing_ = 0;
    Stats stats_;
    bool drawEveryFrame_ = false;
    float feather_ = 1.0f;
    std::string capturePath_;
    long long captureFrame_ = -1;
    bool quitHookAdded_ = false;
    bool settingsRead_ = false;
};

} // namespace engine
