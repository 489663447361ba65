#pragma once

#include "engine/render/DrawList.h"

#include <memory>

namespace engine {

class Texture2D;

// A sky's picture round the horizon as one camera sees it: hung from the top of the target across its whole
// width, `height` pixels deep, showing `share` (0..1) of the picture's width from `u0` (0..1) on, wrapping
// round past its right end. Tinted by `tint`.
struct Panorama {
    std::shared_ptr<const Texture2D> picture;
    float u0 = 0.0f;
    float share = 1.0f;
    float height = 0.0f;
    Color32 tint;
};

// Where a camera's drawing goes: the window, or a picture in memory.
class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void Clear(Color32 color) = 0;
    // A vertical gradient over the whole target.
    virtual void ClearGradient(Color32 top, Color32 bottom) = 0;
    // Textured quads through Draw unless the target has a quicker way.
    virtual void DrawPanorama(const Panorama& panorama);
    virtual void Draw(const DrawList& list) = 0;
};

} // namespace engine
