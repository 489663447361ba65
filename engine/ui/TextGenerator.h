#pragma once

#include "engine/core/Color.h"
#include "engine/core/Enum.h"
#include "engine/core/Rect.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextGenerationSettings {
    std::shared_ptr<Font> font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    Color color = Color::white;
    float lineSpacing = 1.0f;
    bool richText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    bool operator==(const TextGenerationSettings&) const = default;
};

// A character placed by the layout: its pen position on the baseline, in the text rectangle's space.
struct PlacedGlyph {
    char32_t ch = 0;
    int size = 0;
    FontStyle style = FontStyle::Normal;
    Color color;
    float x = 0.0f;
    float baseline = 0.0f;
    float advance = 0.0f;
};

struct TextLine {
    int firstGlyph = 0;
    int glyphCount = 0;
    float width = 0.0f;
    float top = 0.0f;
    float baseline = 0.0f;
    float height = 0.0f;
};

// Lays a text out in a rectangle: rich-text runs, word wrapping (words longer than a line break inside),
// hard line breaks, line spacing, alignment, truncation of lines below the rectangle and best fit.
// Advances are the font's per-character advances summed as they are, so a line is as wide as the
// sum of its characters' advances.
class TextGenerator {
public:
    // Lays the text out unless text, settings and rectangle are those of the last call.
    void Populate(std::string_view text, const TextGenerationSettings& settings, const Rect& rect);

    const std::vector<PlacedGlyph>& glyphs() const { return glyphs_; }
    const std::vector<TextLine>& lines() const { return lines_; }
    // The size the text was laid out at (best fit picks it, else the settings' size).
    int fontSizeUsed() const { return fontSizeUsed_; }
    // Width of the widest line and height of all lines shown.
    float textWidth() const { return textWidth_; }
    float textHeight() const { return textHeight_; }

    // The width with no wrapping; the height when wrapped at `width` (when the settings wrap).
    static float PreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    static float PreferredHeight(std::string_view text, const TextGenerationSettings& settings, float width);

private:
    struct Span {
        int begin = 0, end = 0; // characters [begin, end), trailing spaces excluded from `width`
        float width = 0.0f;
        int maxSize = 0;
    };
    static void Break(const std::vector<RichChar>& chars, Font& font, int baseSize, float maxWidth, bool wrap,
                      std::vector<Span>& spans);
    static float Height(const std::vector<Span>& spans, Font& font, float lineSpacing, size_t count);
    static float Advance(Font& font, const RichChar& c);

    std::string lastText_;
    TextGenerationSettings lastSettings_;
    Rect lastRect_;
    bool valid_ = false;
    std::vector<RichChar> chars_;
    std::vector<PlacedGlyph> glyphs_;
    std::vector<TextLine> lines_;
    int fontSizeUsed_ = 0;
    float textWidth_ = 0.0f;
    float textHeight_ = 0.0f;
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::TextAnchor, {engine::TextAnchor::UpperLeft, "UpperLeft"},
                  {engine::TextAnchor::UpperCenter, "UpperCenter"}, {engine::TextAnchor::UpperRight, "UpperRight"},
                  {engine::TextAnchor::MiddleLeft, "MiddleLeft"}, {engine::TextAnchor::MiddleCenter, "MiddleCenter"},
                  {engine::TextAnchor::MiddleRight, "MiddleRight"}, {engine::TextAnchor::LowerLeft, "LowerLeft"},
                  {engine::TextAnchor::LowerCenter, "LowerCenter"}, {engine::TextAnchor::LowerRight, "LowerRight"});
ENGINE_ENUM_NAMES(engine::HorizontalWrapMode, {engine::HorizontalWrapMode::Wrap, "Wrap"},
                  {engine::HorizontalWrapMode::Overflow, "Overflow"});
ENGINE_ENUM_NAMES(engine::VerticalWrapMode, {engine::VerticalWrapMode::Truncate, "Truncate"},
                  {engine::VerticalWrapMode::Overflow, "Overflow"});
