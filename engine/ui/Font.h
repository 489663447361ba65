#pragma once

#include "engine/core/Enum.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Texture2D;

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// Metrics of one character at a size and style, in whole pixels of that size (y up from the baseline).
struct CharacterInfo {
    char32_t index = 0;
    int size = 0;
    FontStyle style = FontStyle::Normal;
    int advance = 0;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// A character's picture in the font's atlas, drawn at one pixel size.
struct GlyphImage {
    const Texture2D* texture = nullptr;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0; // v = 0 at the atlas's top row
    int left = 0;                         // pixels from the pen to the picture's left edge
    int top = 0;                          // pixels from the baseline up to the picture's top edge
    int width = 0, height = 0;
};

// A typeface from a TrueType file, read through SDL2_ttf: per-character advances and a missing-character
// test at any size and style, line metrics, and white glyph pictures packed into atlas textures.
//
// Fonts are named as texts and templates name them. "" (or "Default") is the setting "ui.font"
// (DejaVu Sans); a bold style uses the setting "ui.font_bold", other fonts their "-Bold" file when there
// is one and a drawn-bold face otherwise. Another name is a file: a path (".ttf"/".otf", relative ones
// under the content folder), else Fonts/<name>.ttf under the content folder, else <name>.ttf beside
// the default font. A font that cannot be read is logged once and the default one is used instead.
class Font {
public:
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 500;

    static std::shared_ptr<Font> Get(std::string_view name);
    static std::shared_ptr<Font> Default() { return Get(""); }
    // Forgets every font (tests, and settings changes).
    static void UnloadAll();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    // False when no file could be read at all: every character then counts as missing.
    bool valid() const { return regular_ != nullptr; }

    // Makes ready the metrics of every character of the text at that size and style.
    void RequestCharactersInTexture(std::string_view text, int size, FontStyle style = FontStyle::Normal);
    // False when the font has no picture for the character (then info holds zeros).
    bool GetCharacterInfo(char32_t ch, CharacterInfo& info, int size, FontStyle style = FontStyle::Normal);
    bool HasCharacter(char32_t ch);

    // Line metrics in pixels at a size: ascent above the baseline, descent below it (positive), and the
    // distance from one baseline to the next.
    int Ascent(int size, FontStyle style = FontStyle::Normal);
    int Descent(int size, FontStyle style = FontStyle::Normal);
    int LineHeight(int size, FontStyle style = FontStyle::Normal);

    // The character's picture at a pixel size (made on first use); none for a missing character or one
    // without ink (a space).
    const GlyphImage* Glyph(char32_t ch, int pixelSize, FontStyle style = FontStyle::Normal);

    // Atlas pages made so far.
    size_t atlasCount() const { return pages_.size(); }

    static int ClampSize(int size);
    // A pixel size to draw glyphs at: exact for small sizes, in steps of about 5 % above, so zooming
    // views reuse a bounded set of pictures.
    static int SnapPixelSize(float pixels);

private:
    Font() = default;
    struct Metrics {
        bool provided = false;
        CharacterInfo info;
    };
    struct LineMetrics {
        int ascent = 0, descent = 0, lineSkip = 0;
    };
    struct Face {
        TTF_Font* font = nullptr;
        int synthetic = 0; // TTF style bits drawn by the library (no file for the style)
    };
    using Key = std::tuple<char32_t, int, int>; // character, size, style

    Face& FaceFor(FontStyle style);
    // Sets the face to a size; false when the library refuses.
    bool Select(Face& face, int size);
    const Metrics& MetricsFor(char32_t ch, int size, FontStyle style);
    const LineMetrics& LinesFor(int size, FontStyle style);
    bool Pack(int w, int h, int& x, int& y, Texture2D*& page);

    std::string name_;
    std::string path_;
    TTF_Font* regular_ = nullptr;
    std::map<int, Face> faces_;      // by style
    std::map<TTF_Font*, int> sizes_; // the size each open file is set to
    std::map<Key, Metrics> metrics_;
    std::map<std::pair<int, int>, LineMetrics> lines_;
    std::map<Key, GlyphImage> glyphs_;
    std::map<Key, bool> noInk_;
    std::vector<std::unique_ptr<Texture2D>> pages_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::FontStyle, {engine::FontStyle::Normal, "Normal"}, {engine::FontStyle::Bold, "Bold"},
                  {engine::FontStyle::Italic, "Italic"}, {engine::FontStyle::BoldAndItalic, "BoldAndItalic"});
