#pragma once

#include "engine/core/Enum.h"
#include "engine/core/Reflect.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of an interface: everything under it with a Graphic is drawn, in tree order (a later
// sibling over an earlier one).
//
// - ScreenSpaceOverlay: covers the screen and draws after every camera; its space is screen pixels
//   divided by the scale factor.
// - ScreenSpaceCamera: covers the screen as seen by `worldCamera`, `planeDistance` in front of it, and is
//   drawn by that camera in its turn (a later camera draws over it). Without a camera it acts as an overlay.
// - WorldSpace: a rectangle placed in the world like any object, drawn by the cameras that see its layer.
//
// Switching the mode keeps the canvas where it was last placed, so a screen-space canvas switched to
// world space stays in front of its camera until moved. Overlay canvases order by `sortingOrder`; the
// others sort with the camera's renderers by sorting layer and order. The object needs a RectTransform.
class Canvas : public Renderer {
    ENGINE_CLASS(Canvas, Renderer)

public:
    Canvas();
    ~Canvas() override;

    Ref<Camera> worldCamera;
    float planeDistance = 100.0f;
    float referencePixelsPerUnit = 100.0f;

    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode);
    // Canvas units per screen pixel are 1 / scaleFactor (a CanvasScaler sets it).
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float factor);

    RectTransform* rectTransform() const;
    // No enabled canvas above it.
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The mode as it acts: a camera canvas without a camera acts as an overlay.
    RenderMode effectiveMode() const;
    // The camera that sees the canvas for pointer events; none for overlays.
    Camera* eventCamera() const;

    // Places a screen-space root canvas over the screen (the layout pass calls it every frame).
    void UpdatePlacement();
    // Runs placement and layout of every canvas now (reads of sizes after changes need no wait).
    static void ForceUpdateCanvases();

    Bounds bounds() const override;
    void Draw(DrawContext& ctx) override;
    void OnEnable() override;

    static const std::vector<Canvas*>& All();
    static void Reflect(ClassBuilder<Component>& b);

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    float scaleFactor_ = 1.0f;
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::RenderMode, {engine::RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                  {engine::RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"},
                  {engine::RenderMode::WorldSpace, "WorldSpace"});
