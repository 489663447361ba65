/*
 * Feeds a text component's properties to the layout code and turns the result into textured quads.
 * The setters only store values; layout waits until PopulateMesh asks cachedTextGenerator, which
 * gathers settings and rectangle afresh and lets the generator decide whether its old layout still
 * holds. AddGlyphs works from the laid-out glyphs and a font alone, so TextMesh can use it too.
 */
#include "engine/ui/Text.h"

#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER(Text);

void Text::Reflect(ClassBuilder<Component>& b) {
    b.Field("text", &Text::shownText_)
        .Field("font", &Text::fontName_)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("supportRichText", &Text::supportRichText)
        .Field("alignment", &Text::alignment)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow)
        .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::resizeTextMinSize)
        .Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
}

std::string Text::text() { return shownText_; }

void Text::SetText(std::string value) { shownText_ = std::move(value); }

void Text::SetFont(std::string name) { fontName_ = std::move(name); }

// The lookup is repeated when the name differs from the one last resolved, so SetFont and loaded
// data need only write fontName_. The flag covers the first call, when an unset name already
// equals the unset resolvedName_.
Font* Text::fontAsset() const {
    if (!resolved_ || resolvedName_ != fontName_) {
        font_ = Font::Get(fontName_);
        resolvedName_ = fontName_;
        resolved_ = true;
    }
    return font_.get();
}

TextGenerationSettings Text::GetGenerationSettings() const {
    TextGenerationSettings s;
    // Called for its effect on font_: without it the settings could carry the font of an earlier
    // name.
    fontAsset();
    s.font = font_;
    s.fontSize = Font::ClampSize(fontSize);
    s.fontStyle = fontStyle;
    s.color = color;
    // NaN never equals itself, so letting it through would make the settings differ on every call
    // and defeat the generator's reuse test.
    s.lineSpacing = std::isfinite(lineSpacing) ? lineSpacing : 1.0f;
    s.richText = supportRichText;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.resizeTextForBestFit = resizeTextForBestFit;
    s.resizeTextMinSize = resizeTextMinSize;
    s.resizeTextMaxSize = resizeTextMaxSize;
    return s;
}

const TextGenerator& Text::cachedTextGenerator() {
    const RectTransform* rt = rectTransform();
    generator_.Populate(shownText_, GetGenerationSettings(), rt ? rt->rect() : Rect());
    return generator_;
}

float Text::preferredWidth() const { return TextGenerator::PreferredWidth(shownText_, GetGenerationSettings()); }

float Text::preferredHeight() const {
    const RectTransform* rt = rectTransform();
    return TextGenerator::PreferredHeight(shownText_, GetGenerationSettings(), rt ? rt->rect().width : 0.0f);
}

void Text::PopulateMesh(UIMesh& mesh, const MeshContext& ctx) {
    const TextGenerator& gen = cachedTextGenerator();
    if (Font* f = fontAsset()) AddGlyphs(mesh, gen, *f, ctx.pixelsPerUnit);
}

void Text::AddGlyphs(UIMesh& mesh, const TextGenerator& gen, Font& f, float pixelsPerUnit) {
    const float ppu = std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
    for (const PlacedGlyph& pg : gen.glyphs()) {
        if (pg.ch == U' ' || pg.ch == U'\t') continue;
        // The picture is made in screen pixels and scaled back to layout units. If size 14 at 2
        // pixels per unit snaps to 28, k is 0.5 and a picture 20 pixels wide covers 10 units.
        const int pixelSize = Font::SnapPixelSize(static_cast<float>(pg.size) * ppu);
        const GlyphImage* gi = f.Glyph(pg.ch, pixelSize, pg.style);
        if (!gi) continue;
        // Units per pixel of the picture: its pixel size stands for the glyph's size in this space.
        const float k = static_cast<float>(pg.size) / static_cast<float>(pixelSize);
        const float x0 = pg.x + static_cast<float>(gi->left) * k;
        const float y1 = pg.baseline + static_cast<float>(gi->top) * k;
        const float x1 = x0 + static_cast<float>(gi->width) * k;
        const float y0 = y1 - static_cast<float>(gi->height) * k;
        Geometry& g = mesh.Begin(gi->texture);
        const int base = g.vertexCount();
        g.Add(Vector2(x0, y0), pg.color);
        g.Add(Vector2(x1, y0), pg.color);
        g.Add(Vector2(x1, y1), pg.color);
        g.Add(Vector2(x0, y1), pg.color);
        g.uvs.resize(g.positions.size());
        // y grows upwards here, so the bottom corners take v1 and the top ones v0.
        g.uvs[base] = {gi->u0, gi->v1};
        g.uvs[base + 1] = {gi->u1, gi->v1};
        g.uvs[base + 2] = {gi->u1, gi->v0};
        g.uvs[base + 3] = {gi->u0, gi->v0};
        g.Triangle(base, base + 1, base + 2);
        g.Triangle(base, base + 2, base + 3);
    }
}

} // namespace engine
