/*
 * Turns marked-up text into a flat list of characters, each carrying its final size, style and
 * colour. Parse walks the text once and keeps the open tags in a State. Each '<' is offered to
 * Apply, which either changes the state, so the tag disappears, or refuses it, so the '<' is
 * output like any other character. StripTags runs the same parse and keeps just the characters, so
 * it agrees with what is displayed.
 */
#include "engine/ui/RichText.h"

#include "engine/core/Numbers.h"
#include "engine/ui/Utf8.h"

#include <charconv>

namespace engine {

namespace {

// Sizes and colours are stacks, so a closing tag returns to the value of the enclosing tag. Bold
// and italic need just a depth: after "<b><b>" it takes two "</b>" to end bold.
struct State {
    std::vector<int> sizes;
    std::vector<Color> colors;
    int bold = 0;
    int italic = 0;
};

// One character outside ASCII empties the whole result, which Parse takes as "not a tag".
std::string Ascii(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        if (c > 0x7F) return {};
        out.push_back(static_cast<char>(c));
    }
    return out;
}

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Applies the tag to the state; false when it is not a tag this markup knows.
bool Apply(const std::string& tag, State& st, int baseSize) {
    if (tag == "b") return ++st.bold, true;
    if (tag == "i") return ++st.italic, true;
    // Refusing a closer at depth zero keeps the count from going negative, which would swallow a
    // later "<b>".
    if (tag == "/b") return st.bold > 0 ? (--st.bold, true) : false;
    if (tag == "/i") return st.italic > 0 ? (--st.italic, true) : false;
    if (tag == "/size") {
        if (st.sizes.empty()) return false;
        st.sizes.pop_back();
        return true;
    }
    if (tag == "/color") {
        if (st.colors.empty()) return false;
        st.colors.pop_back();
        return true;
    }
    if (tag.rfind("size=", 0) == 0) {
        std::string_view v = Unquote(std::string_view(tag).substr(5));
        double size = 0.0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), size);
        // The number must use up the whole value, so "12px" is refused. Writing the test as !(size
        // > 0.0) refuses NaN as well as zero and negatives.
        if (ec != std::errc() || end != v.data() + v.size() || !(size > 0.0)) return false;
        (void)baseSize;
        // The fraction is dropped before clamping: 18.9 is pushed as 18 if that is within the
        // font's limits.
        st.sizes.push_back(Font::ClampSize(TruncToInt(static_cast<float>(size))));
        return true;
    }
    if (tag.rfind("color=", 0) == 0) {
        std::string_view v = Unquote(std::string_view(tag).substr(6));
        Color c;
        // Only the two long hex forms and names: "#RGB" would read oddly in texts from translators.
        const bool hex = !v.empty() && v[0] == '#';
        if (hex && v.size() != 7 && v.size() != 9) return false;
        if (!Color::TryParseHtml(v, c)) return false;
        st.colors.push_back(c);
        return true;
    }
    return false;
}

} // namespace

void RichText::Parse(std::u32string_view text, bool rich, int baseSize, FontStyle baseStyle, Color baseColor,
                     std::vector<RichChar>& out) {
    out.clear();
    out.reserve(text.size());
    State st;
    const bool baseBold = baseStyle == FontStyle::Bold || baseStyle == FontStyle::BoldAndItalic;
    const bool baseItalic = baseStyle == FontStyle::Italic || baseStyle == FontStyle::BoldAndItalic;
    for (size_t i = 0; i < text.size(); ++i) {
        if (rich && text[i] == U'<') {
            // After a refusal just the '<' is output and the scan resumes at the next character.
            // In "<<b>" the first try sees "<b" and fails, then the second '<' opens bold.
            size_t close = text.find(U'>', i + 1);
            if (close != std::u32string_view::npos) {
                std::string tag = Ascii(text.substr(i + 1, close - i - 1));
                if (!tag.empty() && Apply(tag, st, baseSize)) {
                    // The loop's own ++i then steps past the '>'.
                    i = close;
                    continue;
                }
            }
        }
        RichChar rc;
        rc.ch = text[i];
        rc.size = st.sizes.empty() ? baseSize : st.sizes.back();
        const bool bold = baseBold || st.bold > 0, italic = baseItalic || st.italic > 0;
        rc.style = bold && italic ? FontStyle::BoldAndItalic
                   : bold         ? FontStyle::Bold
                   : italic       ? FontStyle::Italic
                                  : FontStyle::Normal;
        rc.color = st.colors.empty() ? baseColor : st.colors.back();
        out.push_back(rc);
    }
}

std::string RichText::StripTags(std::string_view text) {
    std::vector<RichChar> chars;
    RichText::Parse(Utf8::Decode(text), true, 16, FontStyle::Normal, Color::white, chars);
    std::u32string plain;
    for (const RichChar& c : chars) plain.push_back(c.ch);
    return Utf8::Encode(plain);
}

} // namespace engine
