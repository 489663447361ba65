/*
 * Keeps a picture as a flat array of 8-bit RGBA pixels and offers pixel access, scaling, screen
 * reading and image files on top of it. Callers count rows from the bottom while storage runs from
 * the top, and Index does the flip for the pixel methods; encoding and decoding use the stored
 * rows directly. Single-pixel writes, SetPixels32, Fill and ReadPixels leave the version alone, so
 * Apply must follow them, whereas assignment, Reinitialize and a successful load raise it
 * themselves. PNG encoding writes through SDL into a memory sink, and SavePNG puts those bytes in
 * a file.
 */
#include "engine/render/Texture2D.h"

#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenCapture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Zero is accepted and gives an empty picture. The upper limit also keeps the pixel count, at most
// 16384 * 16384 = 268435456, within an int.
bool SizeOk(int width, int height) {
    if (width < 0 || height < 0 || width > Texture2D::kMaxSide || height > Texture2D::kMaxSide) {
        Log::Error("texture size " + std::to_string(width) + "x" + std::to_string(height) + " refused");
        return false;
    }
    return true;
}

// Growing memory sink for SDL's image writers.
struct Sink {
    std::vector<uint8_t> bytes;
    // Next write position; it may lie beyond the end after a seek, and the following write fills
    // the gap with zeros.
    size_t pos = 0;
};

Sint64 SinkSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<Sink*>(rw->hidden.unknown.data1)->bytes.size());
}
Sint64 SinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* s = static_cast<Sink*>(rw->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? static_cast<Sint64>(s->pos)
                                          : static_cast<Sint64>(s->bytes.size());
    Sint64 to = base + offset;
    if (to < 0) return -1;
    s->pos = static_cast<size_t>(to);
    return to;
}
size_t SinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
// Writes may land inside existing data, so the buffer grows only by what is missing: 8 bytes at
// position 6 of 10 overwrite four and extend the size to 14.
size_t SinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* s = static_cast<Sink*>(rw->hidden.unknown.data1);
    size_t n = size * count;
    if (s->pos + n > s->bytes.size()) s->bytes.resize(s->pos + n);
    std::memcpy(s->bytes.data() + s->pos, data, n);
    s->pos += n;
    return count;
}
// Frees only the SDL handle. The sink belongs to EncodeToPNG, which still needs its bytes after
// the close.
int SinkClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

} // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format) : format_(format) {
    // A refused size leaves the members at their defaults, a 0 x 0 picture.
    if (!SizeOk(width, height)) return;
    width_ = width;
    height_ = height;
    Color32 start = format == TextureFormat::RGB24 ? Color32(0, 0, 0, 255) : Color32(0, 0, 0, 0);
    pixels_.assign(static_cast<size_t>(width) * height, start);
}

// The backend data is left out, so the copy starts with none and with its own version count.
Texture2D::Texture2D(const Texture2D& other)
    : width_(other.width_), height_(other.height_), format_(other.format_), pixels_(other.pixels_) {}

Texture2D& Texture2D::operator=(const Texture2D& other) {
    if (this == &other) return *this;
    width_ = other.width_;
    height_ = other.height_;
    format_ = other.format_;
    pixels_ = other.pixels_;
    // The renderer's copy attached to this texture stays but is now outdated. Counting up our own
    // version, rather than taking the other's, ensures the number really changes.
    ++version_;
    return *this;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    // Must come before the clamps, whose upper limit would be -1 for an empty picture.
    if (empty()) return Color32(0, 0, 0, 0);
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[Index(x, y)];
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y); }

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (!Inside(x, y)) return;
    if (format_ == TextureFormat::RGB24) c.a = 255;
    pixels_[Index(x, y)] = c;
}

void Texture2D::SetPixel(int x, int y, Color c) { SetPixel32(x, y, Color32(c)); }

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (empty()) return Color::clear;
    // Pixel centres sit at half positions, hence the shift: with width 4, u = 0.5 gives 1.5, an
    // even mix of pixels 1 and 2.
    float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
    // A NaN would pass through the clamps, and converting it to int is undefined.
    if (!std::isfinite(fx) || !std::isfinite(fy)) return GetPixel(0, 0);
    fx = std::clamp(fx, 0.0f, static_cast<float>(width_ - 1));
    fy = std::clamp(fy, 0.0f, static_cast<float>(height_ - 1));
    int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    float tx = fx - x0, ty = fy - y0;
    // On the last column x0 + 1 is outside, but GetPixel clamps it and tx is 0 there; rows work
    // the same way.
    Color a = Color::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color b = Color::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::LerpUnclamped(a, b, ty);
}

std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> out;
    out.reserve(pixels_.size());
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.push_back(pixels_[Index(x, y)]);
    return out;
}

// Expects the order GetPixels32 returns, bottom row first. A wrong count changes nothing, and
// going through SetPixel32 keeps RGB24 opaque.
void Texture2D::SetPixels32(std::span<const Color32> pixels) {
    if (pixels.size() != pixels_.size()) {
        Log::Error("SetPixels32: " + std::to_string(pixels.size()) + " pixels for a texture of " +
                   std::to_string(pixels_.size()));
        return;
    }
    size_t i = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel32(x, y, pixels[i++]);
}

void Texture2D::Fill(Color32 c) {
    if (format_ == TextureFormat::RGB24) c.a = 255;
    std::fill(pixels_.begin(), pixels_.end(), c);
}

void Texture2D::Reinitialize(int width, int height) {
    // Unlike in the constructor, a refused size keeps the current picture.
    if (!SizeOk(width, height)) return;
    width_ = width;
    height_ = height;
    // RGB24 is cleared to opaque black, since its alpha stays at full.
    pixels_.assign(static_cast<size_t>(width) * height, Color32(0, 0, 0, format_ == TextureFormat::RGB24 ? 255 : 0));
    ++version_;
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY) {
    std::shared_ptr<RenderTexture> active = RenderTexture::active();
    // Declared out here so the captured picture outlives the branch, as `from` points to it;
    // `active` likewise holds on to the render target.
    Texture2D screen;
    const Texture2D* from = nullptr;
    if (active) {
        from = &active->image();
    } else {
        screen = ScreenCapture::CaptureScreenshotAsTexture();
        from = &screen;
    }
    // The corner is rounded down and the size to the nearest whole: x = 10.7 with width 5.6 reads
    // six columns, 10 to 15.
    int sx = static_cast<int>(std::floor(source.xMin())), sy = static_cast<int>(std::floor(source.yMin()));
    int w = static_cast<int>(std::lround(std::abs(source.width))),
        h = static_cast<int>(std::lround(std::abs(source.height)));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int x = sx + i, y = sy + j;
            // Skipped rather than clamped, so target pixels with no source keep their old colour
            // instead of a smeared edge.
            if (x < 0 || y < 0 || x >= from->width() || y >= from->height()) continue;
            SetPixel32(destX + i, destY + j, from->GetPixel32(x, y));
        }
}

Texture2D Texture2D::ScaledCopy(int width, int height) const {
    Texture2D out(width, height, format_);
    if (out.empty() || empty()) return out;
    for (int y = 0; y < out.height_; ++y)
        for (int x = 0; x < out.width_; ++x) {
            // Samples at the centre of each new pixel: from width 4 to 2, the first has u = 0.25,
            // which averages old pixels 0 and 1.
            float u = (x + 0.5f) / out.width_, v = (y + 0.5f) / out.height_;
            out.SetPixel(x, y, GetPixelBilinear(u, v));
        }
    return out;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    if (empty()) {
        Log::Error("EncodeToPNG: empty texture");
        return {};
    }
    // The surface borrows the pixels without copying, so they must stay in place until it is
    // freed. The const_cast is needed because SDL takes a non-const pointer.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color32*>(pixels_.data()), width_, height_, 32,
                                                              width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(std::string("EncodeToPNG: ") + SDL_GetError());
        return {};
    }
    SDL_Surface* toSave = surface;
    // Dropping the alpha channel here makes the PNG an RGB one. A failed conversion gives null,
    // which the steps below allow for.
    if (format_ == TextureFormat::RGB24) toSave = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
    Sink sink;
    SDL_RWops* rw = SDL_AllocRW();
    rw->size = SinkSize;
    rw->seek = SinkSeek;
    rw->read = SinkRead;
    rw->write = SinkWrite;
    rw->close = SinkClose;
    rw->hidden.unknown.data1 = &sink;
    int rc = toSave ? IMG_SavePNG_RW(toSave, rw, 1) : -1;
    // The save call closes the handle itself because of its last argument, so it is freed here
    // only when that call was not made.
    if (!toSave) SDL_FreeRW(rw);
    if (toSave != surface) SDL_FreeSurface(toSave);
    SDL_FreeSurface(surface);
    if (rc != 0) {
        Log::Error(std::string("EncodeToPNG: ") + SDL_GetError());
        return {};
    }
    // A member of a local object is not moved implicitly; without std::move the bytes would be
    // copied.
    return std::move(sink.bytes);
}

bool Texture2D::SavePNG(const std::string& path) const {
    std::vector<uint8_t> png = EncodeToPNG();
    if (png.empty()) return false;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "wb");
    if (!rw) {
        Log::Error("cannot write \"" + path + "\": " + SDL_GetError());
        return false;
    }
    bool ok = SDL_RWwrite(rw, png.data(), 1, png.size()) == png.size();
    // Buffered data may fail to reach the disk only at the close, so its result counts too. The
    // close stands first in the condition so that it runs even after a failed write.
    ok = SDL_RWclose(rw) == 0 && ok;
    if (!ok) Log::Error("cannot write \"" + path + "\"");
    return ok;
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        Log::Error(std::string("cannot decode image: ") + SDL_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    // Nothing of the current picture has been touched yet, so a failure up to here leaves it
    // intact.
    if (!rgba || !SizeOk(rgba->w, rgba->h)) {
        if (rgba) SDL_FreeSurface(rgba);
        return false;
    }
    width_ = rgba->w;
    height_ = rgba->h;
    pixels_.resize(static_cast<size_t>(width_) * height_);
    // Copied row by row because SDL may pad its rows, making the pitch larger than width * 4.
    for (int y = 0; y < height_; ++y)
        std::memcpy(pixels_.data() + static_cast<size_t>(y) * width_,
                    static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<size_t>(width_) * 4);
    SDL_FreeSurface(rgba);
    // The texture keeps its format whatever the file held, so RGB24 drops any transparency just
    // decoded.
    if (format_ == TextureFormat::RGB24)
        for (Color32& c : pixels_) c.a = 255;
    ++version_;
    return true;
}

bool Texture2D::LoadFile(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        Log::Error("cannot read image \"" + path + "\"");
        return false;
    }
    Sint64 size = SDL_RWsize(rw);
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    // SDL gives a negative size when it cannot tell; that and an empty file both count as
    // unreadable, and so does a short read.
    bool ok = size > 0 && SDL_RWread(rw, bytes.data(), 1, bytes.size()) == bytes.size();
    SDL_RWclose(rw);
    if (!ok) {
        Log::Error("cannot read image \"" + path + "\"");
        return false;
    }
    return LoadImage(bytes);
}

} // namespace engine
