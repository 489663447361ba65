/*
 * Stateless helpers: the two colour functions share one packed layout, the transform functions
 * recurse through children, and the text measure adds up what the font reports for each character.
 */
#include "game/foundation/Utils.h"

#include "engine/core/Numbers.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

#include <cmath>

int Utils::createRGB(float r, float g, float b) {
    // The mask keeps a channel out of its neighbours' bits, but it wraps and does not clamp: 0.5
    // gives 127, while 2.0 gives 510, which becomes 254.
    auto channel = [](float c) { return static_cast<unsigned>(engine::TruncToInt(c * 255.0f)) & 255u; };
    return static_cast<int>((channel(r) << 16) | (channel(g) << 8) | channel(b));
}

engine::Color Utils::ToColor(int HexVal) {
    // Bits above the low 24 are ignored and alpha is always 1, so a packed alpha would be lost.
    unsigned v = static_cast<unsigned>(HexVal);
    return engine::Color(static_cast<float>((v >> 16) & 255u) / 255.0f, static_cast<float>((v >> 8) & 255u) / 255.0f,
                         static_cast<float>(v & 255u) / 255.0f, 1.0f);
}

float Utils::RoundToHalf(float v) {
    // Doubling turns the job into rounding to a whole number, with ties going to the even one:
    // 0.25 doubles to 0.5 and gives 0, 0.75 doubles to 1.5 and gives 2, hence 1.0. The negative
    // branch mirrors this, so -0.75 gives -1.0.
    float w = v + v;
    double wide = static_cast<double>(w);
    double i = 0.0;
    double f = std::modf(wide, &i);
    double result;
    if (w >= 0.0f) {
        if (f == 0.5)
            result = std::fmod(i, 2.0) == 0.0 ? i : i + 1.0;
        else
            result = std::floor(wide + 0.5);
    } else {
        if (f == -0.5)
            result = std::fmod(i, 2.0) == 0.0 ? i : i - 1.0;
        else
            result = std::ceil(wide - 0.5);
    }
    return static_cast<float>(result) * 0.5f;
}

engine::Transform* Utils::FindDeepChild(engine::Transform* aParent, std::string_view aName) {
    if (!aParent) return nullptr;
    for (engine::Transform* c : aParent->children())
        if (c->gameObject()->name() == aName) return c;
    // Runs only after no direct child matched. The whole subtree of the first child is searched
    // before the second child's, so a deep match there beats a shallower one further on.
    for (engine::Transform* c : aParent->children())
        if (engine::Transform* hit = FindDeepChild(c, aName)) return hit;
    return nullptr;
}

void Utils::MoveToLayer(engine::Transform* root, int layer) {
    if (!root) return;
    root->gameObject()->SetLayer(layer);
    for (engine::Transform* c : root->children()) MoveToLayer(c, layer);
}

float Utils::GetWidth(engine::Text* mesh, bool& isFull) {
    // Stays true on the early returns too, so a missing text or font reads as width 0 with nothing
    // lacking.
    isFull = true;
    if (!mesh) return 0.0f;
    engine::Font* font = mesh->fontAsset();
    if (!font) return 0.0f;
    const std::string text = mesh->text();
    // The glyphs are requested at the same size and style as the lookups below, so that the font
    // has their metrics ready.
    font->RequestCharactersInTexture(text, mesh->fontSize, mesh->fontStyle);
    float width = 0.0f;
    for (char32_t ch : engine::Utf8::Decode(text)) {
        engine::CharacterInfo info;
        if (font->GetCharacterInfo(ch, info, mesh->fontSize, mesh->fontStyle))
            width += static_cast<float>(info.advance);
        else
            isFull = false;
    }
    return width;
}
