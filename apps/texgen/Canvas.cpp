/*
 * Builds shapes as geometry and rasterises them onto one picture held in memory. Ellipse, Polygon,
 * Line and Band each fill a fresh Geometry through ShapeBuilder and hand it to Draw, which blends
 * it onto picture_, so later calls lie over earlier ones. Until Save the pixels hold colours
 * multiplied by their alpha; Save divides that out in place and then writes the PNG, so drawing
 * and fading belong before it.
 */
#include "Canvas.h"

#include "engine/core/Mathf.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/DrawContext.h"
#include "engine/render/DrawList.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/ShapeBuilder.h"

#include <algorithm>
#include <filesystem>

namespace texgen {

using namespace engine;

Canvas::Canvas(int width, int height, bool wraps) : picture_(width, height), wraps_(wraps) {
    picture_.Fill(Color32(0, 0, 0, 0));
}

void Canvas::Draw(const Geometry& g) {
    const float w = static_cast<float>(width()), h = static_cast<float>(height());
    Rasterizer target(picture_);
    // For a picture 4096 wide, a shape spanning x 4090 to 4110 loses its last 14 columns at shift
    // 0; the copy shifted by -4096 puts them at 0 to 14, on the opposite edge.
    for (float shift : wraps_ ? std::vector<float>{-w, 0.0f, w} : std::vector<float>{0.0f}) {
        DrawList list;
        DrawContext ctx(list, Matrix4x4::Translate({shift, 0, 0}), Matrix4x4::Ortho(0, w, 0, h, -1, 1), width(),
                        height());
        ctx.Emit(g, Matrix4x4::identity, ColorTransform{});
        target.Draw(list);
    }
}

void Canvas::Ellipse(Vector2 centre, Vector2 radii, Color inner, Color outer) {
    std::vector<Vector2> outline;
    ShapeBuilder::EllipseOutline(outline, centre, radii, ShapeBuilder::SegmentsFor(std::max(radii.x, radii.y)));
    Geometry g;
    const Rect box(centre.x - radii.x, centre.y - radii.y, radii.x * 2, radii.y * 2);
    // The gradient is measured over the ellipse's bounding box; equal colours need none.
    ShapeBuilder::Fill(g, outline, {inner, outer, inner == outer ? GradientMode::None : GradientMode::Radial, box});
    Draw(g);
}

void Canvas::Glow(Vector2 centre, float radius, Color colour) {
    // Only the alpha falls to zero: the rim keeps the same hue, so the fade does not darken on its
    // way out.
    Ellipse(centre, {radius, radius}, colour, colour.WithAlpha(0.0f));
}

void Canvas::Polygon(std::span<const Vector2> points, Color colour) {
    Geometry g;
    ShapeBuilder::Fill(g, points, {colour});
    Draw(g);
}

void Canvas::Line(std::span<const Vector2> points, float width, Color colour, bool roundCaps) {
    Geometry g;
    ShapeBuilder::Stroke(g, points, false, width, colour, roundCaps);
    Draw(g);
}

void Canvas::Band(float y0, float y1, Color low, Color high) {
    std::vector<Vector2> outline;
    const Rect box = Rect::MinMaxRect(0, std::min(y0, y1), static_cast<float>(width()), std::max(y0, y1));
    ShapeBuilder::RectOutline(outline, box);
    Geometry g;
    // `low` belongs to y0 even when y0 is the upper edge. Band(16, 1, A, B) gives a box from 1 to
    // 16 with B at the bottom and A at the top.
    ShapeBuilder::Fill(g, outline, {y0 < y1 ? low : high, y0 < y1 ? high : low, GradientMode::Vertical, box}, false);
    const bool wraps = wraps_; // a band already spans the whole width
    wraps_ = false;
    Draw(g);
    wraps_ = wraps;
}

void Canvas::FadeInFromLeft(int width) {
    for (int x = 0; x < std::min(width, this->width()); ++x)
        for (int y = 0; y < height(); ++y) {
            Color32 p = picture_.GetPixel32(x, y);
            // Measured at the column's middle: with width 14, column 0 gets about 0.004 and column
            // 13 about 0.996. The divisor is the requested width, so on a narrower picture the
            // ramp is cut off, not squeezed.
            const float k = Mathf::SmoothStep(0.0f, 1.0f, (x + 0.5f) / width);
            // Colours here are still multiplied by their cover, so all four channels scale alike.
            auto mul = [k](uint8_t c) { return static_cast<uint8_t>(c * k + 0.5f); };
            picture_.SetPixel32(x, y, Color32(mul(p.r), mul(p.g), mul(p.b), mul(p.a)));
        }
}

bool Canvas::Save(const std::string& path) {
    // Drawing over transparent black leaves colours multiplied by their cover; divide it out again.
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) {
            Color32 p = picture_.GetPixel32(x, y);
            if (p.a == 0 || p.a == 255) continue;
            // Rounds to nearest: colour 64 at alpha 128 becomes (16320 + 64) / 128 = 128. The cap
            // keeps a colour rounded above its alpha from overflowing the byte.
            auto un = [&](uint8_t c) { return static_cast<uint8_t>(std::min(255, (c * 255 + p.a / 2) / p.a)); };
            picture_.SetPixel32(x, y, Color32(un(p.r), un(p.g), un(p.b), p.a));
        }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return picture_.SavePNG(path);
}

} // namespace texgen
