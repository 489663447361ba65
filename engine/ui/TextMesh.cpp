/*
 * Measures and draws a text in the world, laid out in font pixels and scaled to world units by the
 * matrix at drawing. Settings feeds both BlockRect and the generator, so the rectangle has the
 * size of the text laid out in it. The layout is reused between draws while its inputs stay the
 * same, but the quads are rebuilt each time, as glyph resolution follows the view.
 */
#include "engine/ui/TextMesh.h"

#include "engine/core/Reflect.h"
#include "engine/render/DrawContext.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace engine {

ENGINE_REGISTER(TextMesh);

void TextMesh::Reflect(ClassBuilder<Component>& b) {
    b.Field("text", &TextMesh::text)
        .Field("font", &TextMesh::font)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("fontStyle", &TextMesh::fontStyle)
        .Field("characterSize", &TextMesh::characterSize)
        .Field("lineSpacing", &TextMesh::lineSpacing)
        .Field("anchor", &TextMesh::anchor)
        .Field("alignment", &TextMesh::alignment)
        .Field("color", &TextMesh::color)
        .Field("richText", &TextMesh::richText);
}

TextGenerationSettings TextMesh::Settings() const {
    TextGenerationSettings s;
    s.font = Font::Get(font);
    s.fontSize = Font::ClampSize(fontSize);
    s.fontStyle = fontStyle;
    s.color = color;
    s.lineSpacing = std::isfinite(lineSpacing) ? lineSpacing : 1.0f;
    s.richText = richText;
    // The upper row will do, as the block is just as high as its text and leaves no vertical
    // slack.
    s.alignment = alignment == Alignment::Left     ? TextAnchor::UpperLeft
                  : alignment == Alignment::Center ? TextAnchor::UpperCenter
                                                   : TextAnchor::UpperRight;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return s;
}

Rect TextMesh::BlockRect() const {
    const TextGenerationSettings s = Settings();
    const float w = TextGenerator::PreferredWidth(text, s), h = TextGenerator::PreferredHeight(text, s, w);
    const int a = static_cast<int>(anchor);
    // For MiddleCenter (4) both factors are 0.5, so a block of 200 by 40 starts at (-100, -20). ay
    // is turned over because the enum's rows run downwards and y upwards.
    const float ax = static_cast<float>(a % 3) * 0.5f, ay = 1.0f - static_cast<float>(a / 3) * 0.5f;
    return Rect(-w * ax, -h * ay, w, h);
}

float TextMesh::UnitsPerPixel() const { return std::isfinite(characterSize) ? characterSize * 0.1f : 0.1f; }

Rect TextMesh::localRect() const {
    const Rect r = BlockRect();
    const float k = UnitsPerPixel();
    return Rect(r.x * k, r.y * k, r.width * k, r.height * k);
}

Bounds TextMesh::bounds() const {
    const Rect r = localRect();
    Bounds local;
    local.SetMinMax({r.xMin(), r.yMin(), 0}, {r.xMax(), r.yMax(), 0});
    return WorldBounds(local, transform()->localToWorldMatrix());
}

void TextMesh::Draw(DrawContext& ctx) {
    if (text.empty()) return;
    const TextGenerationSettings s = Settings();
    generator_.Populate(text, s, BlockRect());
    const float k = UnitsPerPixel();
    const Matrix4x4 m = transform()->localToWorldMatrix() * Matrix4x4::Scale({k, k, 1.0f});
    const Vector3 scale = m.lossyScale();
    // m already includes the units per font pixel, so this is screen pixels per font pixel at the
    // text's depth. The larger axis decides, so a stretched text gets enough resolution both ways.
    const float ppu =
        ctx.PixelsPerUnit(ctx.ViewDepth(m.GetPosition())) * std::max(std::fabs(scale.x), std::fabs(scale.y));
    mesh_.Clear();
    Text::AddGlyphs(mesh_, generator_, *s.font, ppu);
    const ColorTransform colors = ColorsFor(ctx);
    for (const UIMesh::Part& part : mesh_.parts()) ctx.Emit(part.geometry, m, colors, part.texture);
}

} // namespace engine
