#pragma once

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UIMesh.h"

#include <cstdint>

namespace engine {

class Canvas;
class DrawContext;

// The interface's place in the frame: before drawing, every root canvas is placed over the screen and
// its layout groups and size fitters run; the overlay canvases draw after all cameras.
class UISystem : public EngineSystem, public Overlay {
public:
    static UISystem& Get();

    int order() const override { return 900; }
    void Render() override;
    int overlayOrder() const override { return 0; }
    void DrawOverlay(DrawContext& ctx) override;

    // Places and lays out every canvas.
    void UpdateCanvases();
    // UpdateCanvases once per drawing, whichever canvas draws first.
    void EnsureLaidOutForDrawing();

    // Draws one root canvas's tree into the context.
    void DrawCanvas(Canvas& canvas, DrawContext& ctx);

private:
    UISystem() = default;
    uint64_t laidOutFor_ = 0;
    int64_t laidOutFrame_ = -1;
    UIMesh mesh_;
};

} // namespace engine
