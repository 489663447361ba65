/*
 * Turns a shape's settings into triangles and hands them to the draw context. Draw works out how
 * many pixels one local unit covers and passes that to BuildGeometry, which traces an outline and
 * builds glow, fill, top band and edge stroke from it, while a line skips the outline and is
 * stroked directly. The results sit in member buffers that the next build overwrites. The bounds
 * come from the settings alone, so they can be asked for before anything was built.
 */
#include "engine/render/ShapeRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/render/DrawContext.h"

#include <algorithm>
#include <cmath>

ENGINE_ENUM_NAMES(engine::ShapeKind, {engine::ShapeKind::Rectangle, "Rectangle"},
                  {engine::ShapeKind::RoundedRectangle, "RoundedRectangle"}, {engine::ShapeKind::Circle, "Circle"},
                  {engine::ShapeKind::Polygon, "Polygon"}, {engine::ShapeKind::Line, "Line"});
ENGINE_ENUM_NAMES(engine::GradientMode, {engine::GradientMode::None, "None"},
                  {engine::GradientMode::Vertical, "Vertical"}, {engine::GradientMode::Horizontal, "Horizontal"},
                  {engine::GradientMode::Radial, "Radial"});

namespace engine {

ENGINE_REGISTER(ShapeRenderer);

void ShapeRenderer::Reflect(ClassBuilder<Component>& b) {
    b.Field("shape", &ShapeRenderer::shape)
        .Field("size", &ShapeRenderer::size)
        .Field("pivot", &ShapeRenderer::pivot)
        .Field("cornerRadius", &ShapeRenderer::cornerRadius)
        .Field("points", &ShapeRenderer::points)
        .Field("closed", &ShapeRenderer::closed)
        .Field("lineWidth", &ShapeRenderer::lineWidth)
        .Field("roundCaps", &ShapeRenderer::roundCaps)
        .Field("color", &ShapeRenderer::color)
        .Field("gradientColor", &ShapeRenderer::gradientColor)
        .Field("gradient", &ShapeRenderer::gradient)
        .Field("outlineWidth", &ShapeRenderer::outlineWidth)
        .Field("outlineColor", &ShapeRenderer::outlineColor)
        .Field("topEdgeWidth", &ShapeRenderer::topEdgeWidth)
        .Field("topEdgeColor", &ShapeRenderer::topEdgeColor)
        .Field("glowWidth", &ShapeRenderer::glowWidth)
        .Field("glowColor", &ShapeRenderer::glowColor)
        .Field("segments", &ShapeRenderer::segments);
}

// The pivot lands on the local origin: size (4, 2) with pivot (0.5, 0) gives x from -2 to 2 and y
// from 0 to 2.
Rect ShapeRenderer::localRect() const { return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y); }

Bounds ShapeRenderer::bounds() const {
    Bounds local;
    if (shape == ShapeKind::Polygon || shape == ShapeKind::Line) {
        if (points.empty()) return Bounds(transform()->position(), Vector3::zero);
        // Starting at the first point keeps the origin out of the box when the shape lies away
        // from it.
        local = Bounds(Vector3(points[0].x, points[0].y, 0), Vector3::zero);
        for (Vector2 p : points) local.Encapsulate(Vector3(p.x, p.y, 0));
        if (shape == ShapeKind::Line) local.Expand(Vector3(lineWidth, lineWidth, 0));
    } else {
        Rect r = localRect();
        local.SetMinMax({r.xMin(), r.yMin(), 0}, {r.xMax(), r.yMax(), 0});
    }
    if (glowWidth > 0) local.Expand(Vector3(glowWidth * 2, glowWidth * 2, 0));
    return WorldBounds(local, drawMatrix());
}

// The pixel figure only steers how finely curves are cut. The returned reference is to geometry_,
// so its content lasts until the next call on this renderer.
const Geometry& ShapeRenderer::BuildGeometry(float ppu) {
    geometry_.Clear();
    if (shape == ShapeKind::Line) {
        // Half the count for a circle as wide as the line, held within 3 to 32: a count of 100
        // gives 50, then 32.
        ShapeBuilder::Stroke(geometry_, points, closed, lineWidth, color, roundCaps,
                             std::clamp(ShapeBuilder::SegmentsFor(lineWidth * 0.5f * ppu) / 2, 3, 32));
        return geometry_;
    }
    const Rect r = localRect();
    // A figure from data is kept within what a curve on screen can use.
    const int fixedSegments = segments > 0 ? std::min(segments, 512) : 0;
    switch (shape) {
    case ShapeKind::Rectangle:
        ShapeBuilder::RectOutline(outline_, r);
        break;
    case ShapeKind::RoundedRectangle: {
        // A corner is a quarter of a circle, so a full count of 24 gives 6, and never fewer than
        // 2. A fixed figure is already per corner and is not divided.
        int perCorner =
            fixedSegments > 0 ? fixedSegments : std::max(2, ShapeBuilder::SegmentsFor(cornerRadius * ppu) / 4);
        ShapeBuilder::RoundedRectOutline(outline_, r, cornerRadius, perCorner);
        break;
    }
    case ShapeKind::Circle: {
        Vector2 radii{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
        int n = fixedSegments > 0 ? fixedSegments : ShapeBuilder::SegmentsFor(std::max(radii.x, radii.y) * ppu);
        ShapeBuilder::EllipseOutline(outline_, r.center(), radii, n);
        break;
    }
    // Polygon lands here, and so would a kind added to the enum without a case of its own.
    default:
        outline_ = points;
        break;
    }
    // Fewer than three points enclose no area, so the geometry stays empty.
    if (outline_.size() < 3) return geometry_;

    ShapeFill fill{color, gradientColor, gradient, r};
    // A polygon ignores size and pivot, so the box that its gradient and top band are measured
    // from must come from its own points.
    if (shape == ShapeKind::Polygon) {
        Vector2 lo = outline_[0], hi = outline_[0];
        for (Vector2 p : outline_) lo = Vector2::Min(lo, p), hi = Vector2::Max(hi, p);
        fill.box = Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
    }
    if (glowWidth > 0.0f) ShapeBuilder::SoftRing(geometry_, outline_, glowWidth, glowColor, glowColor.WithAlpha(0.0f));
    ShapeBuilder::Fill(geometry_, outline_, fill);
    if (topEdgeWidth > 0.0f) {
        // Work on a copy: the clip changes its input, and the outline stroke below still needs the
        // whole shape. With the top at 1 and a band of 0.2, the cut is at y = 0.8.
        scratch_ = outline_;
        ShapeBuilder::ClipConvex(scratch_, {0.0f, fill.box.yMax() - topEdgeWidth}, {0.0f, -1.0f});
        ShapeFill band{topEdgeColor};
        ShapeBuilder::Fill(geometry_, scratch_, band);
    }
    if (outlineWidth > 0.0f) {
        scratch_ = outline_;
        // The stroke is centred on its path, so the path moves inward by half the width to keep
        // the stroke's outer side on the shape's edge.
        ShapeBuilder::Offset(scratch_, -outlineWidth * 0.5f);
        ShapeBuilder::Stroke(geometry_, scratch_, true, outlineWidth, outlineColor);
    }
    return geometry_;
}

void ShapeRenderer::Draw(DrawContext& ctx) {
    const Matrix4x4 m = drawMatrix();
    const Vector3 scale = m.lossyScale();
    // One figure serves the whole shape, taken at the object's own depth. The larger scale wins so
    // the more stretched axis stays smooth: 50 pixels per unit at scale (2, 1) gives 100.
    const float ppu = ctx.PixelsPerUnit(ctx.ViewDepth(m.GetPosition())) * std::max(scale.x, scale.y);
    ctx.Emit(BuildGeometry(ppu), m, ColorsFor(ctx));
}

} // namespace engine
