#pragma once

#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/UIMesh.h"

#include <memory>
#include <string>

namespace engine {

// A text drawn in the world without a canvas (labels over objects). One font pixel is
// characterSize / 10 world units; `anchor` is the point of the text block at the object's origin and
// `alignment` lines the rows up inside the block. Rich-text tags work as in Text.
class TextMesh : public Renderer {
    ENGINE_CLASS(TextMesh, Renderer)

public:
    enum class Alignment { Left, Center, Right };

    std::string text;
    std::string font;
    int fontSize = 32;
    FontStyle fontStyle = FontStyle::Normal;
    float characterSize = 1.0f;
    float lineSpacing = 1.0f;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    Alignment alignment = Alignment::Center;
    Color color = Color::white;
    bool richText = true;

    // The block in the object's space.
    Rect localRect() const;

    Bounds bounds() const override;
    void Draw(DrawContext& ctx) override;

    static void Reflect(ClassBuilder<Component>& b);

private:
    TextGenerationSettings Settings() const;
    // The block in font pixels, the anchor at the origin.
    Rect BlockRect() const;
    float UnitsPerPixel() const;

    TextGenerator generator_;
    UIMesh mesh_;
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::TextMesh::Alignment, {engine::TextMesh::Alignment::Left, "Left"},
                  {engine::TextMesh::Alignment::Center, "Center"}, {engine::TextMesh::Alignment::Right, "Right"});
