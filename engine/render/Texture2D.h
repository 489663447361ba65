#pragma once

#include "engine/core/Color.h"
#include "engine/core/Rect.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class TextureFormat { RGBA32, RGB24 };

// A picture in main memory: 8-bit RGBA pixels. Pixel coordinates count rows from the bottom, as the
// game's screen code expects; the rows are stored top row first, as the drawing code and PNG files want.
// RGB24 textures keep alpha at 1 on every write.
class Texture2D {
public:
    Texture2D() = default;
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);
    // Copies take the pixels, not the window renderer's copy of them.
    Texture2D(const Texture2D& other);
    Texture2D& operator=(const Texture2D& other);
    Texture2D(Texture2D&&) = default;
    Texture2D& operator=(Texture2D&&) = default;

    // Sides above this are refused (a logged error and an empty picture).
    static constexpr int kMaxSide = 16384;

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    // Out-of-range reads clamp to the edge; out-of-range writes are ignored.
    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void SetPixel32(int x, int y, Color32 c);
    // u, v in 0..1 from the bottom-left corner, filtered between the four nearest pixel centres.
    Color GetPixelBilinear(float u, float v) const;
    // Every pixel, bottom row first.
    std::vector<Color32> GetPixels32() const;
    void SetPixels32(std::span<const Color32> pixels);
    void Fill(Color32 c);

    // Marks the pixels as changed, so copies held by a window's renderer are refreshed.
    void Apply() { ++version_; }
    uint64_t version() const { return version_; }
    // New size; the pixels become transparent black.
    void Reinitialize(int width, int height);

    // Copies the rectangle `source` (pixels, rows from the bottom) of the active render target, or of
    // a fresh drawing of the screen when none is active, to (destX, destY) of this texture.
    void ReadPixels(const Rect& source, int destX, int destY);
    // This picture scaled to a new size with bilinear filtering.
    Texture2D ScaledCopy(int width, int height) const;

    std::vector<uint8_t> EncodeToPNG() const;
    bool SavePNG(const std::string& path) const;
    // Replaces the picture by a decoded PNG (or any format the image library reads); false on failure.
    bool LoadImage(std::span<const uint8_t> bytes);
    bool LoadFile(const std::string& path);

    // Raw rows, top row first, `width()` pixels each.
    Color32* rows() { return pixels_.data(); }
    const Color32* rows() const { return pixels_.data(); }
    Color32* row(int topRow) { return pixels_.data() + static_cast<size_t>(topRow) * width_; }

    // Opaque data a window's renderer keeps with the texture (its own copy of the pixels).
    std::shared_ptr<void> backendData;
    uint64_t backendVersion = 0;

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    size_t Index(int x, int y) const { return static_cast<size_t>(height_ - 1 - y) * width_ + x; }

    int width_ = 0;
    int height_ = 0;
    TextureFormat format_ = TextureFormat::RGBA32;
    std::vector<Color32> pixels_;
    uint64_t version_ = 1;
};

} // namespace engine
