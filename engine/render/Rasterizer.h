#pragma once

#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Draws screen triangles into a picture in memory with the window renderer's rules: straight-alpha
// blending, colours interpolated across each triangle, textures filtered bilinearly and tinted by the
// colour. Edges follow a top-left fill rule on a 1/256-pixel grid, so triangles that share an edge
// cover every pixel along it exactly once (no seams, no doubly blended pixels).
class Rasterizer : public RenderTarget {
public:
    explicit Rasterizer(Texture2D& target) : target_(target) {}

    int width() const override { return target_.width(); }
    int height() const override { return target_.height(); }
    void Clear(Color32 color) override;
    // Ordered dithering keeps wide, soft gradients free of bands.
    void ClearGradient(Color32 top, Color32 bottom) override;
    // Blends rows of a copy of the picture scaled to the target once, not a filtered sample a pixel.
    void DrawPanorama(const Panorama& panorama) override;
    void Draw(const DrawList& list) override;

    void DrawTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const Texture2D* texture);

private:
    void RasterClipped(const ScreenVertex* v, int count, const Texture2D* texture);
    void Raster(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const Texture2D* texture);

    Texture2D& target_;
};

} // namespace engine
