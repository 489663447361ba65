#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Texture2D;

// Named drawing parameters of a renderer, set by templates and by the game at run time.
// The drawing reads:
//   "_Color"      main colour, multiplies everything the renderer draws (white)
//   "_TintColor"  a second multiplier (white)
//   "_Alpha"      multiplies the opacity (1)
//   "_Hue"        turns the hue by this fraction of the colour circle (0)
//   "_Flash"      0..1, blends toward "_FlashColor" (white), for hits and pick-ups (0)
//   "_Rotation"   degrees: turns the figure in its own plane about its object's origin; on a camera's sky
//                 material it turns the sky's panorama about the vertical axis instead (0)
//   "_RotateSin", "_RotateCos"  the same turn given by its sine and cosine (a swirl that spins)
//   mainTexture   pictures meshes and trails; on a sky material, the panorama round the horizon
// Other names (and the shader name) are kept for the game's own use.
class Material {
public:
    Material() = default;
    explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}

    std::string name;
    std::string shader;
    std::shared_ptr<Texture2D> mainTexture;
    Vector2 mainTextureOffset;
    Vector2 mainTextureScale{1, 1};

    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }

    void SetColor(std::string_view property, Color c) { colors_[std::string(property)] = c; }
    // White when unset.
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float v) { floats_[std::string(property)] = v; }
    // The drawing default for the names above, else 0.
    float GetFloat(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture2D> t) {
        textures_[std::string(property)] = std::move(t);
    }
    std::shared_ptr<Texture2D> GetTexture(std::string_view property) const;
    bool HasProperty(std::string_view property) const;
    // The turn of the figure in its plane, from "_RotateSin"/"_RotateCos" when both are set, else from
    // "_Rotation"; false when there is none (or it is not a number).
    bool Turn(float& sin, float& cos) const;

    // One shared white material for renderers that have none.
    static const std::shared_ptr<Material>& Default();

    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures_;
};

// What a material does to each drawn colour, worked out once per draw.
struct ColorTransform {
    Color multiply = Color::white;
    float hueCos = 1.0f, hueSin = 0.0f;
    bool hue = false;
    float flash = 0.0f;
    Color flashColor = Color::white;
    // Blend toward a fog colour (distance fog), 0 = none.
    float fog = 0.0f;
    Color fogColor;

    static ColorTransform From(const Material* material);
    bool identity() const { return multiply == Color::white && !hue && flash <= 0.0f && fog <= 0.0f; }
    Color Apply(Color c) const;
};

// In data a material is written inline:
//   {"shader": "Run", "color": "#FFAA00", "colors": {"_TintColor": [1, 1, 1, 0.5]}, "floats": {"_Hue": 0.25},
//    "mainTexture": "Textures/Portal/Swirl"}
// Copies of an object share the material, as the template did; Renderer::material() makes a renderer's own.
template <> struct FieldTraits<std::shared_ptr<Material>> {
    static void Load(std::shared_ptr<Material>& v, const Json& j, LoadContext& ctx);
    static void Remap(std::shared_ptr<Material>&, const RemapTable&) {}
};

} // namespace engine
