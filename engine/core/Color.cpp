/*
 * Converts colours between RGB and HSV and between floats and HTML-style text. Parsing accepts a
 * name from a fixed table or hex digits and writes the result only once the whole text has proved
 * valid; printing goes through Color32, so channels are clamped and rounded to bytes first.
 */
#include "engine/core/Color.h"

#include <array>
#include <utility>

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only a is folded to lower case, so b must already be lower case, as the names in kNamedColors
// are. Folding covers ASCII letters only.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The names rich text understands, with their 8-bit values.
constexpr std::array<std::pair<std::string_view, Color32>, 24> kNamedColors{{
    {"red", {255, 0, 0}},       {"cyan", {0, 255, 255}},        {"blue", {0, 0, 255}},
    {"darkblue", {0, 0, 160}},  {"lightblue", {173, 216, 230}}, {"purple", {128, 0, 128}},
    {"yellow", {255, 255, 0}},  {"lime", {0, 255, 0}},          {"fuchsia", {255, 0, 255}},
    {"white", {255, 255, 255}}, {"silver", {192, 192, 192}},    {"grey", {128, 128, 128}},
    {"gray", {128, 128, 128}},  {"black", {0, 0, 0}},           {"orange", {255, 165, 0}},
    {"brown", {165, 42, 42}},   {"maroon", {128, 0, 0}},        {"green", {0, 128, 0}},
    {"olive", {128, 128, 0}},   {"navy", {0, 0, 128}},          {"teal", {0, 128, 128}},
    {"aqua", {0, 255, 255}},    {"magenta", {255, 0, 255}},     {"transparent", {0, 0, 0, 0}},
}};

std::string Hex(Color c, bool withAlpha) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const Color32 c32(c);
    const uint8_t channels[4] = {c32.r, c32.g, c32.b, c32.a};
    std::string out;
    for (int i = 0; i < (withAlpha ? 4 : 3); ++i) {
        // High four bits first, then the low four: 165 gives 10 and 5, printed as A5.
        out += kDigits[channels[i] >> 4];
        out += kDigits[channels[i] & 15];
    }
    return out;
}

} // namespace

void Color::RGBToHSV(Color rgb, float& h, float& s, float& v) {
    const float maxC = rgb.maxColorComponent();
    const float minC = Mathf::Min(Mathf::Min(rgb.r, rgb.g), rgb.b);
    const float delta = maxC - minC;
    v = maxC;
    s = maxC > 0.0f ? delta / maxC : 0.0f;
    // Equal channels have no hue, and returning here avoids dividing by zero below.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float sector;
    if (maxC == rgb.r)
        sector = (rgb.g - rgb.b) / delta;
    else if (maxC == rgb.g)
        sector = 2.0f + (rgb.b - rgb.r) / delta;
    else
        sector = 4.0f + (rgb.r - rgb.g) / delta;
    // Each sector is a sixth of the wheel. (1, 0, 0.5) gives sector -0.5 and h about -0.083, which
    // wraps to 0.917.
    h = sector / 6.0f;
    if (h < 0.0f) h += 1.0f;
}

Color Color::HSVToRGB(float h, float s, float v) {
    s = Mathf::Clamp01(s);
    v = Mathf::Clamp01(v);
    if (!std::isfinite(h)) h = 0.0f;
    h = Mathf::Repeat(h, 1.0f) * 6.0f;
    // h = 0.25 scales to 1.5, so sector is 1 and f is 0.5; with s = v = 1 that gives p = 0, q =
    // 0.5 and the colour (0.5, 1, 0). The clamp keeps the index within the six cases if rounding
    // brings the scaled hue to 6.
    const int sector = Mathf::Clamp(Mathf::FloorToInt(h), 0, 5);
    const float f = h - static_cast<float>(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
    case 0:
        return {v, t, p};
    case 1:
        return {q, v, p};
    case 2:
        return {p, v, t};
    case 3:
        return {p, q, v};
    case 4:
        return {t, p, v};
    default:
        return {v, p, q};
    }
}

bool Color::TryParseHtml(std::string_view text, Color& out) {
    if (text.empty()) return false;
    if (text[0] != '#') {
        // Names follow this table, not the Color constants: "green" yields (0, 128, 0), while
        // Color::green has a full green channel.
        for (const auto& [name, value] : kNamedColors) {
            if (EqualsIgnoreCase(text, name)) {
                out = value;
                return true;
            }
        }
        return false;
    }
    const std::string_view digits = text.substr(1);
    const size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    int values[8];
    for (size_t i = 0; i < n; ++i) {
        values[i] = HexDigit(digits[i]);
        if (values[i] < 0) return false;
    }
    // Alpha starts at 255 so that the three- and six-digit forms, which never fill the fourth
    // channel, come out opaque.
    uint8_t channels[4] = {0, 0, 0, 255};
    const bool shortForm = n <= 4;
    const size_t count = shortForm ? n : n / 2;
    for (size_t i = 0; i < count; ++i) {
        // "#F80" means "#FF8800".
        channels[i] = shortForm ? static_cast<uint8_t>(values[i] * 17)
                                : static_cast<uint8_t>(values[2 * i] * 16 + values[2 * i + 1]);
    }
    out = Color32(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

std::string Color::ToHtmlRGB(Color c) { return Hex(c, false); }
std::string Color::ToHtmlRGBA(Color c) { return Hex(c, true); }

} // namespace engine
