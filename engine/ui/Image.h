#pragma once

#include "engine/core/Enum.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Sprite.h"

#include <memory>

namespace engine {

// Shows a sprite in its rectangle (a plain rectangle of `color` without one).
// - Simple: the sprite stretched over the rectangle (kept in proportion with preserveAspect; icons
//   always keep theirs).
// - Sliced: the sprite's border keeps its size and the middle stretches (rounded corners stay round).
// - Filled: only the part given by fillAmount (0..1) shows, cut horizontally, vertically or as a sweep
//   around the centre (Radial360), a side's middle (Radial180) or a corner (Radial90), from fillOrigin,
//   clockwise or not.
class Image : public Graphic, public ILayoutElement {
    ENGINE_CLASS(Image, Graphic)

public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // fillOrigin: Horizontal Left 0, Right 1; Vertical Bottom 0, Top 1; Radial90 BottomLeft 0, TopLeft 1,
    // TopRight 2, BottomRight 3; Radial180 Bottom 0, Left 1, Top 2, Right 3; Radial360 Bottom 0, Right 1,
    // Top 2, Left 3.

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    int fillOrigin = 0;
    float pixelsPerUnitMultiplier = 1.0f;

    void SetSprite(std::string_view name) { sprite = Sprite::Find(name); }
    float fill() const;
    void SetFillAmount(float amount);
    // Sizes the rectangle to the sprite's native size.
    void SetNativeSize();

    float preferredWidth() const override;
    float preferredHeight() const override;

    void PopulateMesh(UIMesh& mesh, const MeshContext& ctx) override;
    bool GetOutline(std::vector<Vector2>& outline) const override;

    static void Reflect(ClassBuilder<Component>& b);

private:
    // Where the sprite is drawn inside the rectangle.
    Rect DrawRect() const;
    SpritePaint Paint(const Rect& drawn, const MeshContext& ctx) const;
    void AddTextured(Geometry& g, const Rect& drawn) const;
    void ApplyFill(UIMesh& mesh, size_t firstPart, const Rect& drawn) const;

    mutable float lastPixelsPerUnit_ = 1.0f;
};

// Shows a whole texture, or a part of it (uvRect, 0..1 with v from the bottom).
class RawImage : public Graphic {
    ENGINE_CLASS(RawImage, Graphic)

public:
    std::shared_ptr<Texture2D> texture;
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    void PopulateMesh(UIMesh& mesh, const MeshContext& ctx) override;
    static void Reflect(ClassBuilder<Component>& b);
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::Image::Type, {engine::Image::Type::Simple, "Simple"}, {engine::Image::Type::Sliced, "Sliced"},
                  {engine::Image::Type::Tiled, "Tiled"}, {engine::Image::Type::Filled, "Filled"});
ENGINE_ENUM_NAMES(engine::Image::FillMethod, {engine::Image::FillMethod::Horizontal, "Horizontal"},
                  {engine::Image::FillMethod::Vertical, "Vertical"}, {engine::Image::FillMethod::Radial90, "Radial90"},
                  {engine::Image::FillMethod::Radial180, "Radial180"},
                  {engine::Image::FillMethod::Radial360, "Radial360"});
