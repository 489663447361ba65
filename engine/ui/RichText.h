#pragma once

#include "engine/core/Color.h"
#include "engine/ui/Font.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One character of a text with what its tags made of it.
struct RichChar {
    char32_t ch = 0;
    int size = 0;
    FontStyle style = FontStyle::Normal;
    Color color;
};

// Markup inside texts: <b>, <i>, <size=N>, <color=#RRGGBB>, <color=#RRGGBBAA> (or a colour name) and
// their closing tags. A tag that is not understood, or a closing tag with nothing open, stays as text;
// a tag left open runs to the end of the text.
class RichText {
public:
    static void Parse(std::u32string_view text, bool rich, int baseSize, FontStyle baseStyle, Color baseColor,
                      std::vector<RichChar>& out);
    // The text as shown, without its tags.
    static std::string StripTags(std::string_view text);
};

} // namespace engine
