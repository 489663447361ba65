#pragma once

#include "engine/render/DrawList.h"

namespace engine {

// Where a camera's drawing goes: the window, or a picture in memory.
class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void Clear(Color32 color) = 0;
    // A vertical gradient over the whole target.
    virtual void ClearGradient(Color32 top, Color32 bottom) = 0;
    virtual void Draw(const DrawList& list) = 0;
};

} // namespace engine
