#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector4.h"
#include "engine/render/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture2D;

// How a drawn sprite is asked to fill a rectangle.
struct SpritePaint {
    // Corner sizes in the rectangle's units (rounded corners keep this size when sliced).
    float cornerScale = 1.0f;
    // Screen pixels per unit, for choosing how finely to cut curves.
    float pixelsPerUnit = 1.0f;
};

// A picture an Image shows: either drawn from shapes (the game ships no art; rounded panels, buttons,
// circles and icons such as coin, gem, star, trophy, lock, arrow) or a picture file.
//
// Drawn sprites paint their own colours (white for plain shapes, gold for a coin ...), which the image's
// colour then multiplies. `nativeSize` is the size SetNativeSize gives; `border` (left, bottom, right,
// top) is the part of the native size that keeps its size when the sprite is drawn sliced (for drawn
// shapes: the corner radius in x).
class Sprite {
public:
    using Painter = std::function<void(Geometry& g, const Rect& r, const SpritePaint& p)>;
    using OutlineFn = std::function<void(std::vector<Vector2>& out, const Rect& r, const SpritePaint& p)>;

    std::string name;
    Vector2 nativeSize{64.0f, 64.0f};
    Vector4 border;
    // A picture sprite.
    std::shared_ptr<Texture2D> texture;
    Rect textureRect; // pixels of the texture, rows from the bottom
    // A drawn sprite.
    Painter painter;
    OutlineFn outline;
    // Icons keep their proportions inside any rectangle.
    bool keepsAspect = false;

    bool isDrawn() const { return static_cast<bool>(painter); }

    // A sprite by name: the drawn ones ("Rounded", "Pill", "Circle", "Coin", "Gem" ... see README), one
    // registered by code, or a picture file under the content folder ("Sprites/Logo" or "Sprites/Logo.png").
    // None (and a logged error) for an unknown name.
    static std::shared_ptr<Sprite> Find(std::string_view name);
    static void Register(std::shared_ptr<Sprite> sprite);
    static std::shared_ptr<Sprite> FromTexture(std::string name, std::shared_ptr<Texture2D> texture,
                                               Vector4 border = {});
    static std::shared_ptr<Sprite> Drawn(std::string name, Vector2 nativeSize, float corner, Painter painter,
                                         OutlineFn outline = {});
    // Names of the drawn sprites.
    static std::vector<std::string> DrawnNames();
    // Forgets registered and loaded sprites (the drawn ones stay).
    static void UnloadAll();
};

// In data a sprite is its name: "sprite": "Coin".
template <> struct FieldTraits<std::shared_ptr<Sprite>> {
    static void Load(std::shared_ptr<Sprite>& v, const Json& j, LoadContext& ctx);
    static void Remap(std::shared_ptr<Sprite>&, const RemapTable&) {}
};

namespace detail {
// The drawn sprites, registered once.
void RegisterDrawnSprites(std::vector<std::shared_ptr<Sprite>>& out);
} // namespace detail

} // namespace engine
