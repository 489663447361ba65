/*
 * Builds the triangles of sprite and texture images and cuts partly filled ones to shape. Image
 * first settles the rectangle to draw in, then takes one of three routes: the plain quad of the
 * base class without a sprite, the sprite's own painter, or textured quads. A filled image then
 * goes through ApplyFill, which works out straight cuts or angular sectors in that same rectangle.
 * GetOutline repeats the rectangle and paint settings of the last mesh so that the outline follows
 * what was drawn. RawImage maps a chosen part of a texture onto its rectangle.
 */
#include "engine/ui/Image.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER(Image);
ENGINE_REGISTER(RawImage);

void Image::Reflect(ClassBuilder<Component>& b) {
    // In data "type" names the component's class, so the image's type is also read as "imageType".
    b.Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("imageType", &Image::type)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("fillCenter", &Image::fillCenter)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
}

namespace {

void AddQuad(Geometry& g, Vector2 lo, Vector2 hi, Vector2 uvLo, Vector2 uvHi) {
    // uvLo is the bottom-left picture coordinate (v counted from the top row).
    const int base = g.vertexCount();
    g.Add(Vector2(lo.x, lo.y), Color::white);
    g.Add(Vector2(hi.x, lo.y), Color::white);
    g.Add(Vector2(hi.x, hi.y), Color::white);
    g.Add(Vector2(lo.x, hi.y), Color::white);
    // Vertices added earlier without picture coordinates get zero ones here, so uvs stays parallel
    // to positions and base indexes both.
    g.uvs.resize(g.positions.size());
    g.uvs[base] = {uvLo.x, uvLo.y};
    g.uvs[base + 1] = {uvHi.x, uvLo.y};
    g.uvs[base + 2] = {uvHi.x, uvHi.y};
    g.uvs[base + 3] = {uvLo.x, uvHi.y};
    g.Triangle(base, base + 1, base + 2);
    g.Triangle(base, base + 2, base + 3);
}

// Adds src behind dst and shifts its references: with 5 vertices already in dst, index 2 of src
// becomes 7. Both bases must be read before anything is added. When just one side has picture
// coordinates the other is padded with zeros, and dst is padded before its positions grow so that
// the two lists stay in step.
void Append(Geometry& dst, const Geometry& src) {
    const int base = dst.vertexCount();
    const int triBase = dst.triangleCount();
    const bool uv = !src.uvs.empty() || !dst.uvs.empty();
    if (uv) dst.uvs.resize(dst.positions.size());
    dst.positions.insert(dst.positions.end(), src.positions.begin(), src.positions.end());
    dst.colors.insert(dst.colors.end(), src.colors.begin(), src.colors.end());
    if (uv) {
        if (src.uvs.size() == src.positions.size())
            dst.uvs.insert(dst.uvs.end(), src.uvs.begin(), src.uvs.end());
        else
            dst.uvs.resize(dst.positions.size());
    }
    for (int i : src.indices) dst.indices.push_back(base + i);
    for (Geometry::Edge e : src.edges) {
        e.a += base, e.b += base, e.inner += base;
        // A negative value refers to no triangle and must stay negative, so it is not shifted.
        if (e.triangle >= 0) e.triangle += triBase;
        dst.edges.push_back(e);
    }
}

// Keeps the part of the triangles inside the counter-clockwise sector from a0 to a1 degrees (at most 180).
void Sector(Geometry& g, Vector2 c, float a0, float a1) {
    const float r0 = a0 * Mathf::Deg2Rad, r1 = a1 * Mathf::Deg2Rad;
    const Vector2 d0{std::cos(r0), std::sin(r0)}, d1{std::cos(r1), std::sin(r1)};
    // Each normal points into the sector. From 0 to 90 degrees the first cut keeps y above the
    // centre and the second keeps x right of it, leaving the upper right quarter. Past 180 degrees
    // the two half-planes would overlap in too small a wedge, hence the limit.
    MeshClip::HalfPlane(g, c, {-d0.y, d0.x});
    MeshClip::HalfPlane(g, c, {d1.y, -d1.x});
}

// Cuts g to the sector from a0 to a1 degrees around c, for any sweep. A full turn leaves it whole
// and an empty one removes its triangles and edges. A sweep of 270 degrees is cut as 180 and 90
// and then joined.
void Radial(Geometry& g, Vector2 c, float a0, float a1) {
    const float total = a1 - a0;
    if (total >= 360.0f) return;
    if (total <= 0.0f) {
        g.indices.clear();
        g.edges.clear();
        return;
    }
    if (total <= 180.0f) {
        Sector(g, c, a0, a1);
        return;
    }
    // The copy must be taken before the first cut, because Sector clips its geometry in place.
    Geometry rest = g;
    Sector(g, c, a0, a0 + 180.0f);
    Sector(rest, c, a0 + 180.0f, a1);
    Append(g, rest);
}

} // namespace

// Clamps on reading as well, since fillAmount can also be filled from data without SetFillAmount.
// 1.7 counts as 1; NaN and both infinities count as 0.
float Image::fill() const { return std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f; }

void Image::SetFillAmount(float amount) { fillAmount = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f; }

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    const float m = pixelsPerUnitMultiplier > 0.0f ? pixelsPerUnitMultiplier : 1.0f;
    // The anchors are brought together first so that the size delta stands for the whole size, not
    // an addition to a stretched span. A native width of 64 with a multiplier of 2 gives 32.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(sprite->nativeSize / m);
}

// The border holds left, bottom, right and top in x, y, z and w. A sliced image asks just for its
// two side borders, as its middle can shrink to nothing.
float Image::preferredWidth() const {
    if (!sprite) return 0.0f;
    return type == Type::Sliced ? (sprite->border.x + sprite->border.z) : sprite->nativeSize.x;
}

float Image::preferredHeight() const {
    if (!sprite) return 0.0f;
    return type == Type::Sliced ? (sprite->border.y + sprite->border.w) : sprite->nativeSize.y;
}

Rect Image::DrawRect() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return {};
    Rect r = rt->rect();
    if (!sprite || !preserveAspect || type == Type::Sliced) return r;
    const Vector2 n = sprite->nativeSize;
    if (n.x <= 0.0f || n.y <= 0.0f || r.width == 0.0f || r.height == 0.0f) return r;
    const float spriteRatio = n.x / n.y, rectRatio = r.width / r.height;
    const Vector2 pivot = rt->pivot();
    if (spriteRatio > rectRatio) {
        const float h = r.width / spriteRatio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        const float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

SpritePaint Image::Paint(const Rect& drawn, const MeshContext& ctx) const {
    SpritePaint p;
    p.pixelsPerUnit = ctx.pixelsPerUnit;
    if (type == Type::Sliced || type == Type::Tiled) {
        p.cornerScale = 1.0f / (pixelsPerUnitMultiplier > 0.0f ? pixelsPerUnitMultiplier : 1.0f);
    } else if (sprite && sprite->nativeSize.x > 0.0f && sprite->nativeSize.y > 0.0f) {
        // The tighter axis decides: a 100 x 50 sprite drawn at 200 x 75 gets min(2, 1.5) = 1.5.
        // Sizes are taken without sign, so a negative rectangle does not give a negative scale.
        p.cornerScale =
            std::min(std::fabs(drawn.width) / sprite->nativeSize.x, std::fabs(drawn.height) / sprite->nativeSize.y);
    }
    return p;
}

// Needs a sprite with a texture, which PopulateMesh checks before calling.
void Image::AddTextured(Geometry& g, const Rect& r) const {
    const Texture2D& tex = *sprite->texture;
    const float tw = static_cast<float>(std::max(tex.width(), 1)), th = static_cast<float>(std::max(tex.height(), 1));
    const Rect tr = sprite->textureRect;
    // textureRect counts pixels from the bottom while v counts from the top row, so v is flipped:
    // pixel row 64 of 256 becomes 0.75.
    auto uv = [&](float px, float py) { return Vector2(px / tw, 1.0f - py / th); };
    if (type != Type::Sliced && type != Type::Tiled) {
        AddQuad(g, r.min(), r.max(), uv(tr.xMin(), tr.yMin()), uv(tr.xMax(), tr.yMax()));
        return;
    }
    // Nine pieces: the border keeps its size, the middle stretches.
    const float m = pixelsPerUnitMultiplier > 0.0f ? pixelsPerUnitMultiplier : 1.0f;
    const Vector4 b = sprite->border;
    float l = b.x / m, bo = b.y / m, ri = b.z / m, t = b.w / m;
    // Opposite borders too big for the rectangle shrink by one factor: 30 and 30 in a width of 40
    // become 20 and 20, leaving the middle no width. The test against zero prevents a division by
    // zero when there are no borders and the width is negative.
    const float sx = l + ri > r.width && l + ri > 0 ? r.width / (l + ri) : 1.0f;
    const float sy = bo + t > r.height && bo + t > 0 ? r.height / (bo + t) : 1.0f;
    l *= sx, ri *= sx, bo *= sy, t *= sy;
    const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - ri, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bo, r.yMax() - t, r.yMax()};
    // Picture cuts use the full, unscaled borders, so a shrunken border is squeezed rather than
    // cropped.
    const float us[4] = {tr.xMin(), tr.xMin() + b.x, tr.xMax() - b.z, tr.xMax()};
    const float vs[4] = {tr.yMin(), tr.yMin() + b.y, tr.yMax() - b.w, tr.yMax()};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !fillCenter) continue;
            if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
            AddQuad(g, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, uv(us[x], vs[y]), uv(us[x + 1], vs[y + 1]));
        }
}

void Image::PopulateMesh(UIMesh& mesh, const MeshContext& ctx) {
    lastPixelsPerUnit_ = ctx.pixelsPerUnit;
    // Remembers where this image's parts begin, so that the fill does not touch parts that were in
    // the mesh before.
    const size_t first = mesh.parts().size();
    const Rect drawn = DrawRect();
    if (!sprite) {
        Graphic::PopulateMesh(mesh, ctx);
    } else if (sprite->isDrawn()) {
        Geometry& g = mesh.BeginNew(nullptr);
        sprite->painter(g, drawn, Paint(drawn, ctx));
    } else if (sprite->texture && !sprite->texture->empty()) {
        AddTextured(mesh.BeginNew(sprite->texture.get()), drawn);
    }
    if (type == Type::Filled) ApplyFill(mesh, first, drawn);
}

void Image::ApplyFill(UIMesh& mesh, size_t firstPart, const Rect& r) const {
    const float f = fill();
    auto parts = mesh.parts();
    for (size_t i = firstPart; i < parts.size(); ++i) {
        Geometry& g = parts[i].geometry;
        switch (fillMethod) {
        case FillMethod::Horizontal:
            // Keeps the side the normal points to. For x from 0 to 200 and a fill of 0.25, origin
            // 1 keeps 150 to 200 and any other origin keeps 0 to 50.
            if (fillOrigin == 1)
                MeshClip::HalfPlane(g, {r.xMax() - r.width * f, 0.0f}, {1.0f, 0.0f});
            else
                MeshClip::HalfPlane(g, {r.xMin() + r.width * f, 0.0f}, {-1.0f, 0.0f});
            // At zero the cut lies on the rectangle's own edge, so the geometry is emptied
            // outright instead of relying on the clip.
            if (f <= 0.0f) g.indices.clear(), g.edges.clear();
            break;
        case FillMethod::Vertical:
            if (fillOrigin == 1)
                MeshClip::HalfPlane(g, {0.0f, r.yMax() - r.height * f}, {0.0f, 1.0f});
            else
                MeshClip::HalfPlane(g, {0.0f, r.yMin() + r.height * f}, {0.0f, -1.0f});
            if (f <= 0.0f) g.indices.clear(), g.edges.clear();
            break;
        case FillMethod::Radial90: {
            // Angles are in degrees, counter-clockwise from the right. Each entry is the side of
            // its corner's quarter where a clockwise fill starts; a counter-clockwise one starts
            // 90 lower. At the bottom left, a fill of 0.5 keeps 45 to 90 clockwise and 0 to 45
            // counter-clockwise.
            static const float cwStart[4] = {90.0f, 0.0f, -90.0f, 180.0f};
            // Keeps an out-of-range origin from indexing past the four-entry tables.
            const int o = std::clamp(fillOrigin, 0, 3);
            const Vector2 corners[4] = {
                {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
            const float s = cwStart[o], sweep = 90.0f * f;
            if (fillClockwise)
                Radial(g, corners[o], s - sweep, s);
            else
                Radial(g, corners[o], s - 90.0f, s - 90.0f + sweep);
            break;
        }
        case FillMethod::Radial180: {
            // The pivot is the middle of a side, in the order bottom, left, top, right, and the
            // half turn opens into the rectangle. From the bottom, a fill of 0.25 keeps 135 to 180
            // degrees clockwise and 0 to 45 counter-clockwise.
            static const float cwStart[4] = {180.0f, 90.0f, 0.0f, -90.0f};
            const int o = std::clamp(fillOrigin, 0, 3);
            const Vector2 c = r.center();
            const Vector2 centres[4] = {{c.x, r.yMin()}, {r.xMin(), c.y}, {c.x, r.yMax()}, {r.xMax(), c.y}};
            const float s = cwStart[o], sweep = 180.0f * f;
            if (fillClockwise)
                Radial(g, centres[o], s - sweep, s);
            else
                Radial(g, centres[o], s - 180.0f, s - 180.0f + sweep);
            break;
        }
        case FillMethod::Radial360: {
            // Both directions share one start here, in the order bottom, right, top, left. From
            // the top, a clockwise fill of 0.75 runs from -180 to 90 degrees, which Radial cuts in
            // two pieces.
            static const float start[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
            const float s = start[std::clamp(fillOrigin, 0, 3)], sweep = 360.0f * f;
            if (fillClockwise)
                Radial(g, r.center(), s - sweep, s);
            else
                Radial(g, r.center(), s, s + sweep);
            break;
        }
        }
    }
}

bool Image::GetOutline(std::vector<Vector2>& outline) const {
    // Neither the rectangle nor the sprite's outline describes a shape cut by the fill.
    if (type == Type::Filled) return false;
    const Rect drawn = DrawRect();
    if (!sprite) {
        outline = {drawn.min(), {drawn.xMax(), drawn.yMin()}, drawn.max(), {drawn.xMin(), drawn.yMax()}};
        return true;
    }
    if (!sprite->outline) return false;
    MeshContext ctx;
    // No context is passed in, so the resolution saved by the last PopulateMesh is used.
    ctx.pixelsPerUnit = lastPixelsPerUnit_;
    sprite->outline(outline, drawn, Paint(drawn, ctx));
    return !outline.empty();
}

// ---- raw image ----

void RawImage::Reflect(ClassBuilder<Component>&) {}

void RawImage::PopulateMesh(UIMesh& mesh, const MeshContext& ctx) {
    if (!texture || texture->empty()) {
        Graphic::PopulateMesh(mesh, ctx);
        return;
    }
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    // uvRect is given as fractions from the bottom, so v is flipped: a yMin of 0.25 becomes 0.75.
    AddQuad(mesh.BeginNew(texture.get()), r.min(), r.max(), {uvRect.xMin(), 1.0f - uvRect.yMin()},
            {uvRect.xMax(), 1.0f - uvRect.yMax()});
}

} // namespace engine
