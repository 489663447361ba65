/*
 * Turns a string into lines of positioned characters, and measures strings without placing them.
 * The text is parsed into characters with their own size, style and colour, Break cuts these into
 * spans, and Height adds up the line heights; placement, best fit and the preferred sizes share
 * these steps and so break lines by the same rules. Populate keeps its inputs and results in the
 * object, while the preferred sizes use local vectors and leave that layout alone.
 */
#include "engine/ui/TextGenerator.h"

#include "engine/ui/Utf8.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Relies on the enum's order, three columns by three rows: LowerCenter is 7, so 7 % 3 = 1 gives
// 0.5 across and 7 / 3 = 2 gives 1 down.
float AlignX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
float AlignY(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; } // 0 top, 1 bottom

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

void ParseChars(std::string_view text, const TextGenerationSettings& s, int baseSize, std::vector<RichChar>& out) {
    RichText::Parse(Utf8::Decode(text), s.richText, baseSize, s.fontStyle, s.color, out);
}

} // namespace

float TextGenerator::Advance(Font& font, const RichChar& c) {
    CharacterInfo info;
    return font.GetCharacterInfo(c.ch, info, c.size, c.style) ? static_cast<float>(info.advance) : 0.0f;
}

void TextGenerator::Break(const std::vector<RichChar>& chars, Font& font, int baseSize, float maxWidth, bool wrap,
                          std::vector<Span>& spans) {
    spans.clear();
    const int n = static_cast<int>(chars.size());
    std::vector<float> adv(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) adv[i] = chars[i].ch == U'\n' ? 0.0f : Advance(font, chars[i]);

    auto finish = [&](int begin, int end) {
        Span s;
        s.begin = begin;
        s.end = end;
        // Trailing spaces stay in the span but not in its width, so they do not shift centred or
        // right-aligned lines.
        int last = end;
        while (last > begin && IsSpace(chars[last - 1].ch)) --last;
        for (int k = begin; k < last; ++k) s.width += adv[k];
        s.maxSize = 0;
        for (int k = begin; k < end; ++k) s.maxSize = std::max(s.maxSize, chars[k].size);
        // A blank line still needs a height: it takes the size of the line break that ends it, or
        // the base size at the end of the text.
        if (s.maxSize == 0) s.maxSize = begin < n ? chars[std::min(begin, n - 1)].size : baseSize;
        if (s.maxSize == 0) s.maxSize = baseSize;
        spans.push_back(s);
    };

    int start = 0, lastSpace = -1;
    float x = 0.0f;
    for (int i = 0; i < n; ++i) {
        const char32_t ch = chars[i].ch;
        if (ch == U'\n') {
            finish(start, i);
            start = i + 1;
            lastSpace = -1;
            x = 0.0f;
            continue;
        }
        // Spaces may hang past the edge without wrapping, and i > start keeps at least one
        // character on a line however narrow the width.
        if (wrap && !IsSpace(ch) && i > start && x + adv[i] > maxWidth + 0.001f) {
            if (lastSpace >= start) {
                finish(start, lastSpace + 1);
                start = lastSpace + 1;
            } else {
                finish(start, i);
                start = i;
            }
            lastSpace = -1;
            x = 0.0f;
            // The part of the word moved down has already been passed, so its width is summed
            // again. With advances of 10 and a width of 50, "abc def" breaks at 'e': the new line
            // starts at 'd' with x = 10.
            for (int k = start; k < i; ++k) x += adv[k];
        }
        x += adv[i];
        if (IsSpace(ch)) lastSpace = i;
    }
    // Runs even for empty text, so there is at least one span, which the truncation in Populate
    // counts on.
    finish(start, n);
}

float TextGenerator::Height(const std::vector<Span>& spans, Font& font, float lineSpacing, size_t count) {
    float h = 0.0f;
    for (size_t i = 0; i < count && i < spans.size(); ++i) {
        const float skip = static_cast<float>(font.LineHeight(spans[i].maxSize));
        // Line spacing applies between lines, not after the last: two lines of 20 at spacing 1.5
        // give 30 + 20 = 50.
        h += i + 1 < count ? skip * lineSpacing : skip;
    }
    return h;
}

void TextGenerator::Populate(std::string_view text, const TextGenerationSettings& s, const Rect& rect) {
    if (valid_ && text == lastText_ && s == lastSettings_ && rect == lastRect_) return;
    valid_ = true;
    lastText_ = std::string(text);
    lastSettings_ = s;
    lastRect_ = rect;
    glyphs_.clear();
    lines_.clear();
    textWidth_ = textHeight_ = 0.0f;
    std::shared_ptr<Font> fontPtr = s.font ? s.font : Font::Default();
    Font& font = *fontPtr;
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    const bool truncate = s.verticalOverflow == VerticalWrapMode::Truncate;
    std::vector<Span> spans;

    int size = Font::ClampSize(s.fontSize);
    if (s.resizeTextForBestFit) {
        // The largest size at which every line fits the width and all lines the height.
        int lo = Font::ClampSize(std::min(s.resizeTextMinSize, s.resizeTextMaxSize));
        int hi = Font::ClampSize(std::max(s.resizeTextMinSize, s.resizeTextMaxSize));
        int best = lo;
        // Binary search, which takes it that sizes above a failing one fail too: from 10 to 40 it
        // tries 25, then 33 if that fits or 17 if not. When nothing fits, best keeps the smallest
        // size.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            ParseChars(text, s, mid, chars_);
            Break(chars_, font, mid, rect.width, wrap, spans);
            bool fits = Height(spans, font, s.lineSpacing, spans.size()) <= rect.height + 0.001f;
            for (const Span& sp : spans) fits = fits && sp.width <= rect.width + 0.001f;
            if (fits)
                best = mid, lo = mid + 1;
            else
                hi = mid - 1;
        }
        size = best;
    }
    fontSizeUsed_ = size;
    // Parsed again because chars_ and spans hold the last size tried, which need not be the best
    // one.
    ParseChars(text, s, size, chars_);
    Break(chars_, font, size, rect.width, wrap, spans);

    size_t shown = spans.size();
    // Each trial measures shown + 1 lines from the start, because the line that was last gains
    // line spacing once another follows it.
    if (truncate) {
        // Lines below the rectangle are dropped; the first line always shows.
        shown = 1;
        while (shown < spans.size() && Height(spans, font, s.lineSpacing, shown + 1) <= rect.height + 0.5f) ++shown;
    }
    textHeight_ = Height(spans, font, s.lineSpacing, shown);
    const float ay = AlignY(s.alignment), ax = AlignX(s.alignment);
    // With a rectangle 100 high and 40 of text, a middle anchor starts 30 below yMax and a lower
    // one 60.
    float top = rect.yMax() - (rect.height - textHeight_) * ay;
    for (size_t li = 0; li < shown; ++li) {
        const Span& sp = spans[li];
        TextLine line;
        line.firstGlyph = static_cast<int>(glyphs_.size());
        line.width = sp.width;
        line.top = top;
        const float skip = static_cast<float>(font.LineHeight(sp.maxSize));
        line.height = li + 1 < shown ? skip * s.lineSpacing : skip;
        line.baseline = top - static_cast<float>(font.Ascent(sp.maxSize));
        float x = rect.xMin() + (rect.width - sp.width) * ax;
        for (int k = sp.begin; k < sp.end; ++k) {
            const RichChar& c = chars_[k];
            PlacedGlyph g;
            g.ch = c.ch;
            g.size = c.size;
            g.style = c.style;
            g.color = c.color;
            g.x = x;
            g.baseline = line.baseline;
            g.advance = Advance(font, c);
            x += g.advance;
            glyphs_.push_back(g);
        }
        line.glyphCount = static_cast<int>(glyphs_.size()) - line.firstGlyph;
        textWidth_ = std::max(textWidth_, sp.width);
        lines_.push_back(line);
        top -= line.height;
    }
}

// Best fit plays no part here or in PreferredHeight: both measure at fontSize.
float TextGenerator::PreferredWidth(std::string_view text, const TextGenerationSettings& s) {
    std::shared_ptr<Font> font = s.font ? s.font : Font::Default();
    std::vector<RichChar> chars;
    std::vector<Span> spans;
    const int size = Font::ClampSize(s.fontSize);
    ParseChars(text, s, size, chars);
    Break(chars, *font, size, 0.0f, false, spans);
    float w = 0.0f;
    for (const Span& sp : spans) w = std::max(w, sp.width);
    return w;
}

float TextGenerator::PreferredHeight(std::string_view text, const TextGenerationSettings& s, float width) {
    std::shared_ptr<Font> font = s.font ? s.font : Font::Default();
    std::vector<RichChar> chars;
    std::vector<Span> spans;
    const int size = Font::ClampSize(s.fontSize);
    ParseChars(text, s, size, chars);
    Break(chars, *font, size, width, s.horizontalOverflow == HorizontalWrapMode::Wrap, spans);
    return Height(spans, *font, s.lineSpacing, spans.size());
}

} // namespace engine
