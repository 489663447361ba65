#pragma once

#include "engine/render/RenderTarget.h"

struct SDL_Renderer;

namespace engine {

// Draws into an SDL renderer (the window): triangles through SDL_RenderGeometry, textures uploaded
// when their pixels changed.
class SdlTarget : public RenderTarget {
public:
    explicit SdlTarget(SDL_Renderer* renderer) : renderer_(renderer) {}

    int width() const override;
    int height() const override;
    void Clear(Color32 color) override;
    void ClearGradient(Color32 top, Color32 bottom) override;
    void Draw(const DrawList& list) override;

    // The window's renderer is about to be destroyed, and every texture copy made for it with it.
    static void RendererGone();

private:
    SDL_Renderer* renderer_;
};

} // namespace engine
