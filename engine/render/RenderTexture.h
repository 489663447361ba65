#pragma once

#include "engine/render/Texture2D.h"

#include <memory>

namespace engine {

// An off-screen picture that a camera draws into (its target texture). Drawing into it always
// happens on the CPU, in a window too, so reading it back is a copy. There is no depth buffer: the
// drawing order decides what covers what; the depth value is kept for callers that ask for one.
class RenderTexture {
public:
    RenderTexture(int width, int height, int depth = 24) : image_(width, height), depth_(depth) {}

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    int depth() const { return depth_; }

    Texture2D& image() { return image_; }
    const Texture2D& image() const { return image_; }

    // The target that Texture2D::ReadPixels reads from; none reads a fresh drawing of the screen.
    static std::shared_ptr<RenderTexture> active() { return active_; }
    static void SetActive(std::shared_ptr<RenderTexture> target) { active_ = std::move(target); }

private:
    Texture2D image_;
    int depth_;
    static std::shared_ptr<RenderTexture> active_;
};

} // namespace engine
