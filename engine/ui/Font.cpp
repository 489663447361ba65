/*
 * Loads font files through SDL2_ttf and serves cached metrics for text layout and cached glyph
 * images packed into texture pages. Get resolves a name to a file and keeps one Font per name;
 * that Font opens a face for each style on demand. Faces can be shared between styles, so Select
 * has to put a face at the right style and size before the library is asked about it. Metrics,
 * line heights and glyphs are cached by size and style, and failures are cached too, so an absent
 * character is not looked up again.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Utf8.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace engine {

namespace {

constexpr int kPageSide = 1024;
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::map<std::string, std::shared_ptr<Font>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<Font>, std::less<>> cache;
    return cache;
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string DefaultPath() { return Settings::GetString("ui.font", kDefaultFont); }

// The file a font name stands for; empty when none exists.
std::string Resolve(std::string_view name) {
    // The default path is returned unchecked; if the file is absent, that shows when Open fails.
    if (name.empty() || name == "Default") return DefaultPath();
    std::string n(name);
    // A name with an extension or a slash is taken as a path, relative to the content directory,
    // and is searched for nowhere else. A bare name is tried in Fonts as .ttf, then .otf, then as
    // .ttf beside the default font.
    if (EndsWith(n, ".ttf") || EndsWith(n, ".otf") || n.find('/') != std::string::npos) {
        std::filesystem::path p(n);
        if (p.is_relative()) p = std::filesystem::path(Paths::ContentDir()) / p;
        return IsFile(p.string()) ? p.string() : std::string();
    }
    for (const std::filesystem::path& p : {std::filesystem::path(Paths::ContentDir()) / "Fonts" / (n + ".ttf"),
                                           std::filesystem::path(Paths::ContentDir()) / "Fonts" / (n + ".otf"),
                                           std::filesystem::path(DefaultPath()).parent_path() / (n + ".ttf")})
        if (IsFile(p.string())) return p.string();
    return {};
}

// The file of a style beside a regular file ("DejaVuSans.ttf" -> "DejaVuSans-Bold.ttf").
std::string StyleFile(const std::string& regular, FontStyle style, bool isDefault) {
    if (style == FontStyle::Normal) return regular;
    // Once ui.font_bold is set it decides alone: if its file does not exist the suffixes below are
    // not tried, and FaceFor draws bold from the regular face.
    if (isDefault && style == FontStyle::Bold && Settings::Has("ui.font_bold")) {
        std::string p = Settings::GetString("ui.font_bold");
        return IsFile(p) ? p : std::string();
    }
    std::filesystem::path p(regular);
    const std::string stem = p.stem().string(), ext = p.extension().string();
    std::vector<std::string> suffixes;
    switch (style) {
    case FontStyle::Bold:
        suffixes = {"-Bold", "Bold"};
        break;
    case FontStyle::Italic:
        suffixes = {"-Oblique", "-Italic", "Italic"};
        break;
    case FontStyle::BoldAndItalic:
        suffixes = {"-BoldOblique", "-BoldItalic", "BoldItalic"};
        break;
    case FontStyle::Normal:
        break;
    }
    // For "Sans.ttf" in italic this tries Sans-Oblique.ttf, Sans-Italic.ttf and SansItalic.ttf, in
    // that order.
    for (const std::string& s : suffixes) {
        std::filesystem::path candidate = p.parent_path() / (stem + s + ext);
        if (IsFile(candidate.string())) return candidate.string();
    }
    return {};
}

bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        Log::Error(std::string("text: SDL2_ttf did not start: ") + TTF_GetError());
        return false;
    }
    return true;
}

TTF_Font* Open(const std::string& path) {
    if (path.empty() || !EnsureTtf()) return nullptr;
    TTF_Font* f = TTF_OpenFont(path.c_str(), 16);
    // Per-character advances are summed as they are: no kerning, as in the metrics the game reads.
    if (f) TTF_SetFontKerning(f, 0);
    return f;
}

} // namespace

int Font::ClampSize(int size) { return std::clamp(size, kMinSize, kMaxSize); }

int Font::SnapPixelSize(float pixels) {
    if (!std::isfinite(pixels)) return kMinSize;
    // Clamped as a float first, so a huge value cannot overflow the conversion to int.
    const int size = ClampSize(static_cast<int>(std::lround(std::clamp(pixels, 0.0f, static_cast<float>(kMaxSize)))));
    if (size <= 32) return size;
    // Above 32, sizes snap to steps of about 5%, so text that grows gradually reuses glyphs
    // instead of packing a new set for every pixel. With a step of 3, 61 becomes 60 and 62 becomes
    // 63, limits permitting.
    const int step = std::max(2, static_cast<int>(std::lround(size * 0.05f)));
    return ClampSize((size + step / 2) / step * step);
}

std::shared_ptr<Font> Font::Get(std::string_view name) {
    // "Default" and the empty name share one entry, and the empty name_ later tells FaceFor that
    // this is the default font.
    const std::string key = name == "Default" ? std::string() : std::string(name);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    std::shared_ptr<Font> font(new Font());
    font->name_ = key;
    font->path_ = Resolve(key);
    font->regular_ = Open(font->path_);
    if (!font->regular_) {
        if (key.empty()) {
            Log::Error("text: the default font \"" + DefaultPath() + "\" cannot be read (setting ui.font)");
        } else {
            Log::Error("text: font \"" + key + "\" cannot be read; using the default font");
            std::shared_ptr<Font> fallback = Default();
            font->path_ = fallback->path_;
            // Opens the file again instead of sharing the fallback's handle, because each Font
            // resizes and closes its own.
            font->regular_ = Open(font->path_);
        }
    }
    // Cached even when nothing could be opened, so the error is logged once per name and later
    // calls get the same font until UnloadAll.
    cache.emplace(key, font);
    return font;
}

// Drops only the cache's references: a font held elsewhere lives on, and the next Get of its name
// builds a new one.
void Font::UnloadAll() { Cache().clear(); }

Font::~Font() {
    // Styles without a file of their own point at regular_, which must be closed only once.
    for (auto& [style, face] : faces_)
        if (face.font && face.font != regular_) TTF_CloseFont(face.font);
    if (regular_) TTF_CloseFont(regular_);
}

Font::Face& Font::FaceFor(FontStyle style) {
    const int s = static_cast<int>(style);
    if (auto it = faces_.find(s); it != faces_.end()) return it->second;
    Face face;
    if (style == FontStyle::Normal) {
        face.font = regular_;
    } else if (regular_) {
        std::string file = StyleFile(path_, style, name_.empty());
        face.font = file.empty() ? nullptr : Open(file);
        if (!face.font) {
            // No file for the style: the library draws it from the regular face.
            face.font = regular_;
            // BoldAndItalic sets both bits on the regular face; a separate bold or italic file is
            // not used as its base.
            face.synthetic = (style == FontStyle::Bold || style == FontStyle::BoldAndItalic ? TTF_STYLE_BOLD : 0) |
                             (style == FontStyle::Italic || style == FontStyle::BoldAndItalic ? TTF_STYLE_ITALIC : 0);
        }
    }
    return faces_.emplace(s, face).first->second;
}

bool Font::Select(Face& face, int size) {
    if (!face.font) return false;
    // The regular face is shared by the drawn styles, so its style is set on every use.
    if (TTF_GetFontStyle(face.font) != face.synthetic) TTF_SetFontStyle(face.font, face.synthetic);
    // Keyed by the library's font, not by style, because styles that share regular_ also share its
    // size. SDL2_ttf drops its own glyph cache when the size changes, so an unchanged size is not
    // set again; after a failure the old value stays and the next call retries.
    int& current = sizes_[face.font];
    if (current == size) return true;
    if (TTF_SetFontSize(face.font, size) != 0) return false;
    current = size;
    return true;
}

const Font::Metrics& Font::MetricsFor(char32_t ch, int size, FontStyle style) {
    size = ClampSize(size);
    const Key key{ch, size, static_cast<int>(style)};
    if (auto it = metrics_.find(key); it != metrics_.end()) return it->second;
    Metrics m;
    m.info.index = ch;
    m.info.size = size;
    m.info.style = style;
    Face& face = FaceFor(style);
    if (Select(face, size) && ch <= 0x10FFFF && TTF_GlyphIsProvided32(face.font, static_cast<Uint32>(ch))) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(face.font, static_cast<Uint32>(ch), &minx, &maxx, &miny, &maxy, &advance) == 0) {
            m.provided = true;
            m.info.advance = advance;
            m.info.minX = minx, m.info.maxX = maxx, m.info.minY = miny, m.info.maxY = maxy;
        }
    }
    return metrics_.emplace(key, m).first->second;
}

const Font::LineMetrics& Font::LinesFor(int size, FontStyle style) {
    size = ClampSize(size);
    const auto key = std::make_pair(size, static_cast<int>(style));
    if (auto it = lines_.find(key); it != lines_.end()) return it->second;
    LineMetrics lm;
    Face& face = FaceFor(style);
    if (Select(face, size)) {
        lm.ascent = TTF_FontAscent(face.font);
        // SDL2_ttf reports the descent as a negative offset from the baseline; it is stored here
        // as a positive distance.
        lm.descent = -TTF_FontDescent(face.font);
        lm.lineSkip = TTF_FontLineSkip(face.font);
    } else {
        lm.ascent = size;
        lm.lineSkip = size;
    }
    return lines_.emplace(key, lm).first->second;
}

// Fills only the metrics cache; images are made when Glyph first asks for them.
void Font::RequestCharactersInTexture(std::string_view text, int size, FontStyle style) {
    for (char32_t ch : Utf8::Decode(text)) MetricsFor(ch, size, style);
}

bool Font::GetCharacterInfo(char32_t ch, CharacterInfo& info, int size, FontStyle style) {
    const Metrics& m = MetricsFor(ch, size, style);
    info = m.info;
    if (!m.provided) {
        info.advance = 0;
        info.minX = info.maxX = info.minY = info.maxY = 0;
    }
    return m.provided;
}

bool Font::HasCharacter(char32_t ch) { return MetricsFor(ch, 16, FontStyle::Normal).provided; }

int Font::Ascent(int size, FontStyle style) { return LinesFor(size, style).ascent; }
int Font::Descent(int size, FontStyle style) { return LinesFor(size, style).descent; }
int Font::LineHeight(int size, FontStyle style) { return LinesFor(size, style).lineSkip; }

// Fills the last page in rows, each as high as its tallest glyph. Every glyph gets a one-pixel
// border, which keeps neighbours apart when the texture is filtered. On a new page, glyphs of
// 10x12 and 8x20 land at (1, 1) and (13, 1), and the next row begins at y 22 with its glyphs at
// 23.
bool Font::Pack(int w, int h, int& x, int& y, Texture2D*& page) {
    if (w + 2 > kPageSide || h + 2 > kPageSide) return false;
    if (pages_.empty() || shelfX_ + w + 2 > kPageSide) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    // Tested after the row break, because starting a new row can itself run past the bottom of the
    // page.
    if (pages_.empty() || shelfY_ + h + 2 > kPageSide) {
        pages_.push_back(std::make_unique<Texture2D>(kPageSide, kPageSide));
        shelfX_ = shelfY_ = shelfH_ = 0;
    }
    page = pages_.back().get();
    x = shelfX_ + 1;
    y = shelfY_ + 1;
    shelfX_ += w + 2;
    shelfH_ = std::max(shelfH_, h + 2);
    return true;
}

const GlyphImage* Font::Glyph(char32_t ch, int pixelSize, FontStyle style) {
    pixelSize = ClampSize(pixelSize);
    const Key key{ch, pixelSize, static_cast<int>(style)};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    if (noInk_.count(key)) return nullptr;
    const Metrics& m = MetricsFor(ch, pixelSize, style);
    Face& face = FaceFor(style);
    SDL_Surface* raw = nullptr;
    // Selected again because MetricsFor may have answered from its cache, leaving a shared face at
    // another size or style.
    if (m.provided && Select(face, pixelSize))
        raw = TTF_RenderGlyph32_Blended(face.font, static_cast<Uint32>(ch), SDL_Color{255, 255, 255, 255});
    SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    if (!s) {
        noInk_[key] = true;
        return nullptr;
    }
    // Crop to the inked pixels; the surface's left edge is the pen moved by the negative left bearing,
    // its top the ascent line.
    SDL_LockSurface(s);
    // The box starts inside out, so a surface without ink leaves x1 at -1 and is caught below.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    // Rows are stepped by pitch, as they may be padded. RGBA32 means the bytes R, G, B, A in
    // memory on either byte order, so alpha is at offset 3.
    const auto alphaAt = [&](int x, int y) {
        return static_cast<const uint8_t*>(
            s->pixels)[static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4 + 3];
    };
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (alphaAt(x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    const GlyphImage* result = nullptr;
    if (x1 >= 0) {
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        int px = 0, py = 0;
        Texture2D* page = nullptr;
        if (Pack(w, h, px, py, page)) {
            for (int y = 0; y < h; ++y) {
                Color32* row = page->row(py + y) + px;
                for (int x = 0; x < w; ++x) row[x] = Color32(255, 255, 255, alphaAt(x0 + x, y0 + y));
            }
            page->Apply();
            GlyphImage g;
            g.texture = page;
            g.u0 = static_cast<float>(px) / kPageSide;
            g.v0 = static_cast<float>(py) / kPageSide;
            g.u1 = static_cast<float>(px + w) / kPageSide;
            g.v1 = static_cast<float>(py + h) / kPageSide;
            // Both offsets are from the pen on the baseline, top counted upwards. With minX -2 and
            // ink from column 0, left is -2; with minX 3 the surface starts at the pen, ink begins
            // at column 3 and left is 3. An ascent of 15 with ink from row 4 gives a top of 11.
            g.left = std::min(0, m.info.minX) + x0;
            g.top = LinesFor(pixelSize, style).ascent - y0;
            g.width = w;
            g.height = h;
            result = &glyphs_.emplace(key, g).first->second;
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    // Reached by blank glyphs such as a space and by those too large for a page; remembering them
    // avoids rendering and scanning again on each call.
    if (!result) noInk_[key] = true;
    return result;
}

} // namespace engine
