/*
 * Looks up a material's named parameters, condenses them into a ColorTransform and loads materials
 * from JSON. The getters supply defaults for unset names, so From reads what it needs without
 * checking for presence. From does the lookups and trigonometry once; Apply then changes colour
 * after colour using only the stored results.
 */
#include "engine/render/Material.h"

#include "engine/core/Mathf.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Textures.h"

#include <cmath>

namespace engine {

namespace {
float DefaultFloat(std::string_view property) {
    // This one is a multiplier, so its default must be 1; with 0, a material that never set it
    // would draw fully transparent.
    if (property == "_Alpha") return 1.0f;
    return 0.0f;
}
} // namespace

Color Material::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::white : it->second;
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? DefaultFloat(property) : it->second;
}

std::shared_ptr<Texture2D> Material::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

bool Material::HasProperty(std::string_view property) const {
    return colors_.count(property) || floats_.count(property) || textures_.count(property);
}

bool Material::Turn(float& sin, float& cos) const {
    auto s = floats_.find("_RotateSin"), c = floats_.find("_RotateCos");
    // When both are set the pair decides alone: an unusable pair returns false without trying
    // "_Rotation". It is scaled to unit length, so 3 and 4 become 0.6 and 0.8 and the figure turns
    // without growing.
    if (s != floats_.end() && c != floats_.end()) {
        const float len = std::sqrt(s->second * s->second + c->second * c->second);
        if (!std::isfinite(len) || len < 1e-6f) return false;
        sin = s->second / len;
        cos = c->second / len;
    } else if (auto r = floats_.find("_Rotation"); r != floats_.end() && std::isfinite(r->second)) {
        const float radians = std::fmod(r->second, 360.0f) * Mathf::Deg2Rad;
        sin = std::sin(radians);
        cos = std::cos(radians);
    } else {
        return false;
    }
    // The cosine test is needed for a half turn, where the sine is near 0 but the cosine is -1.
    // The outputs are already written here even if the answer is false.
    return std::fabs(sin) > 1e-6f || cos < 1.0f - 1e-6f;
}

// Created on the first call and shared from then on, so setting a property on it affects every
// user.
const std::shared_ptr<Material>& Material::Default() {
    static const std::shared_ptr<Material> material = std::make_shared<Material>("Default");
    return material;
}

// A null material gives the identity transform. Fog is not a material parameter and stays 0 here.
ColorTransform ColorTransform::From(const Material* m) {
    ColorTransform t;
    if (!m) return t;
    t.multiply = m->GetColor("_Color") * m->GetColor("_TintColor");
    t.multiply.a *= m->GetFloat("_Alpha");
    float hue = m->GetFloat("_Hue");
    // Whole turns change nothing, so hues such as 1 or -2 leave the flag off and let identity()
    // skip the work per colour.
    if (std::isfinite(hue) && std::fabs(hue - std::round(hue)) > 1e-4f) {
        t.hue = true;
        t.hueCos = std::cos(hue * 2.0f * Mathf::PI);
        t.hueSin = std::sin(hue * 2.0f * Mathf::PI);
    }
    float flash = m->GetFloat("_Flash");
    t.flash = std::isfinite(flash) ? Mathf::Clamp01(flash) : 0.0f;
    t.flashColor = m->GetColor("_FlashColor");
    return t;
}

// The order matters: the flash comes after the multiply and hue, so its colour is not tinted, and
// fog covers the result. Only the multiply changes alpha.
Color ColorTransform::Apply(Color c) const {
    c = c * multiply;
    if (hue) {
        // Rotation about the grey axis of the RGB cube.
        const float k = 1.0f / 3.0f, s = std::sqrt(k) * hueSin, o = k * (1.0f - hueCos);
        // The three weights of each channel add up to 1, so greys stay put. At a third of a turn d
        // is 0 and o and s are both 0.5, which carries pure red to pure green.
        const float d = hueCos + o;
        Color r{c.r * d + c.g * (o - s) + c.b * (o + s), c.r * (o + s) + c.g * d + c.b * (o - s),
                c.r * (o - s) + c.g * (o + s) + c.b * d, c.a};
        c = r;
    }
    if (flash > 0.0f)
        c = Color(c.r + (flashColor.r - c.r) * flash, c.g + (flashColor.g - c.g) * flash,
                  c.b + (flashColor.b - c.b) * flash, c.a);
    if (fog > 0.0f)
        c = Color(c.r + (fogColor.r - c.r) * fog, c.g + (fogColor.g - c.g) * fog, c.b + (fogColor.b - c.b) * fog, c.a);
    return c;
}

// Null clears the pointer, while any other non-object reports an error and keeps the old material.
void FieldTraits<std::shared_ptr<Material>>::Load(std::shared_ptr<Material>& v, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!j.is_object()) {
        detail::LoadError(ctx, "material {\"color\": ..., \"floats\": {...}}", j);
        return;
    }
    auto m = std::make_shared<Material>();
    if (auto it = j.find("name"); it != j.end()) FieldTraits<std::string>::Load(m->name, *it, ctx);
    if (auto it = j.find("shader"); it != j.end()) FieldTraits<std::string>::Load(m->shader, *it, ctx);
    if (auto it = j.find("mainTexture"); it != j.end()) {
        // The path must be popped after each nested load, or later fields would be read under the
        // wrong name.
        ctx.fieldPath.push_back("mainTexture");
        FieldTraits<std::shared_ptr<Texture2D>>::Load(m->mainTexture, *it, ctx);
        ctx.fieldPath.pop_back();
    }
    if (auto it = j.find("color"); it != j.end()) {
        Color c;
        ctx.fieldPath.push_back("color");
        FieldTraits<Color>::Load(c, *it, ctx);
        ctx.fieldPath.pop_back();
        m->SetColor(c);
    }
    // Read after "color", so a "_Color" entry in here replaces that value.
    if (auto it = j.find("colors"); it != j.end()) {
        if (!it->is_object())
            detail::LoadError(ctx, "object of colours", *it);
        else
            for (auto& [key, value] : it->items()) {
                Color c;
                ctx.fieldPath.push_back(key);
                FieldTraits<Color>::Load(c, value, ctx);
                ctx.fieldPath.pop_back();
                m->SetColor(key, c);
            }
    }
    if (auto it = j.find("floats"); it != j.end()) {
        if (!it->is_object())
            detail::LoadError(ctx, "object of numbers", *it);
        else
            for (auto& [key, value] : it->items()) {
                float f = 0.0f;
                ctx.fieldPath.push_back(key);
                FieldTraits<float>::Load(f, value, ctx);
                ctx.fieldPath.pop_back();
                m->SetFloat(key, f);
            }
    }
    v = std::move(m);
}

} // namespace engine
