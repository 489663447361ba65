/*
 * Draws the horizon picture as one or two textured quads handed to the target's own Draw, so a
 * backend that supplies only its size and Draw shows panoramas too.
 */
#include "engine/render/RenderTarget.h"

#include "engine/render/Texture2D.h"

#include <algorithm>

namespace engine {

void RenderTarget::DrawPanorama(const Panorama& p) {
    const Texture2D* picture = p.picture.get();
    if (!picture || picture->empty() || !(p.share > 0.0f) || !(p.height > 0.0f)) return;
    DrawList list;
    list.SetTexture(picture);
    auto quad = [&](float x0, float x1, float ua, float ub) {
        const int a = list.AddVertex({x0, 0.0f, p.tint, ua, 0.0f}), b = list.AddVertex({x1, 0.0f, p.tint, ub, 0.0f});
        const int d = list.AddVertex({x1, p.height, p.tint, ub, 1.0f});
        const int e = list.AddVertex({x0, p.height, p.tint, ua, 1.0f});
        list.AddTriangle(a, b, d);
        list.AddTriangle(a, d, e);
    };
    // Past the picture's right end the view goes on from its left end.
    const float w = static_cast<float>(width());
    // With u0 0.75, share 0.5 and a width of 1000, end is 1 and seam is 500; the second quad then
    // shows u from 0 to 0.25.
    const float end = std::min(1.0f, p.u0 + p.share), seam = w * (end - p.u0) / p.share;
    quad(0.0f, seam, p.u0, end);
    if (p.u0 + p.share > 1.0f) quad(seam, w, 0.0f, p.u0 + p.share - 1.0f);
    Draw(list);
}

} // namespace engine
